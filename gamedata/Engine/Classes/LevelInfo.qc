class LevelInfo expands ZoneInfo;

var() float TimeDilation;
var float TimeSeconds;
var int Year;
var int Month;
var int Day;
var int DayOfWeek;
var int Hour;
var int Minute;
var int Second;
var int Millisecond;
var() string Title;
var() string Author;
var() string IdealPlayerCount;
var() int RecommendedEnemies;
var() int RecommendedTeammates;
var() string LevelEnterText;
var() string LocalizedPkg;
var string Pauser;
var Object Summary;
var() bool bLonePlayer;
var bool bBegunPlay;
var bool bPlayersOnly;
var bool bHighDetailMode;
var bool bDropDetail;
var bool bAggressiveLOD;
var bool bStartup;
var bool bHumansOnly;
var bool bNoCheating;
var bool bAllowFOV;
var(Sound) Object Song;
var(Sound) byte SongSection;
var(Sound) byte CdTrack;
var(Sound) float PlayerDoppler;
var(Lighting) float Brightness;
var() Texture Screenshot;
var() Texture DefaultTexture;
var int HubStackLevel;
var byte LevelAction;
var() bool bNeverPrecache;
var byte NetMode;
var string ComputerName;
var string EngineVersion;
var string MinNetVersion;
var() class DefaultGameType;
var GameInfo Game;
var NavigationPoint NavigationPointList;
var Pawn PawnList;
var Object EventManager;
var string NextURL;
var bool bNextItems;
var float NextSwitchCountdown;
var int AIProfile[8];
var float AvgAITime;
var() bool bCheckWalkSurfaces;
var SpawnNotify SpawnNotify;

// Brightness scales every light of the level: at 0 a lit level would render black.
defaultproperties
{
	Brightness=1.000000
	TimeDilation=1.000000
}
