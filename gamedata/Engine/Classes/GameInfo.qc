class GameInfo expands Info;

var int ItemGoals;
var int KillGoals;
var int SecretGoals;
var int Difficulty;
var bool bNoMonsters;
var bool bMuteSpectators;
var bool bHumansOnly;
var bool bRestartLevel;
var bool bPauseable;
var bool bCoopWeaponMode;
var bool bClassicDeathMessages;
var bool bLowGore;
var bool bCanChangeSkin;
var bool bTeamGame;
var bool bVeryLowGore;
var bool bNoCheating;
var bool bAllowFOV;
var bool bDeathMatch;
var bool bGameEnded;
var bool bOverTime;
var bool bAlternateMode;
var bool bCanViewOthers;
var int AutoAim;
var int GameSpeed;
var int StartTime;
var int DefaultPlayerClass;
var int DefaultWeapon;
var int MaxSpectators;
var int NumSpectators;
var int AdminPassword;
var int GamePassword;
var int ScoreBoardType;
var int GameMenuType;
var int BotMenuType;
var int RulesMenuType;
var int SettingsMenuType;
var int GameUMenuType;
var int MultiplayerUMenuType;
var int GameOptionsMenuType;
var int HUDType;
var int MapListType;
var int MapPrefix;
var int BeaconName;
var int SpecialDamageString;
var int SwitchLevelMessage;
var int SentText;
var int DefaultPlayerName;
var int LeftMessage;
var int FailedSpawnMessage;
var int FailedPlaceMessage;
var int FailedTeamMessage;
var int NameChangedMessage;
var int EnteredMessage;
var int GameName;
var int MaxedOutMessage;
var int WrongPassword;
var int NeedPassword;
var int IPBanned;
var int MaxPlayers;
var int NumPlayers;
var int CurrentID;
var int IPPolicies;
var int DeathMessageClass;
var int DMMessageClass;
var int MutatorClass;
var int BaseMutator;
var int DamageMutator;
var int WaterZoneType;
var int DefaultPlayerState;
var int GameReplicationInfoClass;
var int GameReplicationInfo;
var int ServerLogName;
var int LocalLog;
var int WorldLog;
var bool bLocalLog;
var bool bWorldLog;
var bool bBatchLocal;
var bool bLoggingGame;
var int LocalLogFileName;
var int WorldLogFileName;
var int StatLogClass;
var int DemoBuild;
var int DemoHasTuts;

// A player joins the level: a pawn of SpawnClass at the player start whose tag the portal names, else at
// the first player start.
event Pawn Login(string Portal, string Options, out string Error, class SpawnClass)
{
	local NavigationPoint Start;
	local Pawn NewPlayer;

	Start = FindPlayerStart(Portal);
	if (Start == None)
	{
		Error = "no player start";
		return None;
	}
	NewPlayer = Pawn(Spawn(SpawnClass, , , Start.Location, Start.Rotation));
	if (NewPlayer == None)
		Error = "no room for a player at " $ string(Start.Name);
	return NewPlayer;
}

// The player has taken the pawn Login gave.
event PostLogin(Pawn NewPlayer)
{
	NumPlayers++;
}

function NavigationPoint FindPlayerStart(string Portal)
{
	local PlayerStart Start, First;

	foreach AllActors(class'PlayerStart', Start)
	{
		if (Portal != "" && string(Start.Tag) ~= Portal)
			return Start;
		if (First == None)
			First = Start;
	}
	return First;
}
