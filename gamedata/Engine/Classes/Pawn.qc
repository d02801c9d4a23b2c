class Pawn expands Actor;

var bool bBehindView;
var bool bIsPlayer;
var bool bJustLanded;
var bool bUpAndOut;
var bool bIsWalking;
var bool bHitSlopedWall;
var bool bNeverSwitchOnPickup;
var bool bWarping;
var bool bUpdatingDisplay;
var(Movement) bool bCanStrafe;
var bool bFixedStart;
var bool bReducedSpeed;
var(Movement) bool bCanJump;
var(Movement) bool bCanWalk;
var(Movement) bool bCanSwim;
var(Movement) bool bCanFly;
var(Movement) bool bCanOpenDoors;
var bool bCanDoSpecial;
var bool bDrowning;
var bool bLOSflag;
var bool bFromWall;
var bool bHunting;
var(Movement) bool bAvoidLedges;
var(Movement) bool bStopAtLedges;
var bool bJumpOffPawn;
var bool bShootSpecial;
var bool bAutoActivate;
var bool bIsHuman;
var bool bIsFemale;
var bool bIsMultiSkinned;
var bool bCountJumps;
var bool bAdvancedTactics;
var bool bViewTarget;
var bool bCanGlide;
var float SightCounter;
var float PainTime;
var float SpeechTime;
var float AvgPhysicsTime;
var PointRegion FootRegion;
var PointRegion HeadRegion;
var float MoveTimer;
var Actor MoveTarget;
var Actor FaceTarget;
var Vector Destination;
var Vector Focus;
var float DesiredSpeed;
var float MaxDesiredSpeed;
var float MeleeRange;
var(Movement) float GroundSpeed;
var(Movement) float WaterSpeed;
var(Movement) float AirSpeed;
var(Movement) float AccelRate;
var(Movement) float JumpZ;
var(Movement) float MaxStepHeight;
var(Movement) float AirControl;
var float MinHitWall;
var byte Visibility;
var() float Alertness;
var float Stimulus;
var() float SightRadius;
var() float PeripheralVision;
var() float HearingThreshold;
var Vector LastSeenPos;
var Vector LastSeeingPos;
var float LastSeenTime;
var Pawn Enemy;
var Weapon Weapon;
var Weapon PendingWeapon;
var Inventory SelectedItem;
var Rotator ViewRotation;
var Vector WalkBob;
var() float BaseEyeHeight;
var float EyeHeight;
var Vector Floor;
var float SplashTime;
var float OrthoZoom;
var float FovAngle;
var int DieCount;
var int ItemCount;
var int KillCount;
var int SecretCount;
var int Spree;
var() int Health;
var string SelectionMesh;
var string SpecialMesh;
var() name ReducedDamageType;
var() float ReducedDamagePct;
var() class DropWhenKilled;
var() float UnderWaterTime;
var() byte AttitudeToPlayer;
var() byte Intelligence;
var() float Skill;
var Actor SpecialGoal;
var float SpecialPause;
var Vector noise1spot;
var float noise1time;
var Pawn noise1other;
var float noise1loudness;
var Vector noise2spot;
var float noise2time;
var Pawn noise2other;
var float noise2loudness;
var float LastPainSound;
var Pawn nextPawn;
var Object HitSound1;
var Object HitSound2;
var Object Land;
var Object Die;
var Object WaterStep;
var byte bZoom;
var byte bRun;
var byte bLook;
var byte bDuck;
var byte bSnapLevel;
var byte bStrafe;
var byte bFire;
var byte bAltFire;
var byte bFreeLook;
var byte bExtra0;
var byte bExtra1;
var byte bExtra2;
var byte bExtra3;
var() float CombatStyle;
var NavigationPoint home;
var name NextState;
var name NextLabel;
var float SoundDampening;
var float DamageScaling;
var() name AlarmTag;
var() name SharedAlarmTag;
var Decoration carriedDecoration;
var name PlayerReStartState;
var() string MenuName;
var() string NameArticle;
var byte VoicePitch;
var string VoiceType;
var float OldMessageTime;
var NavigationPoint RouteCache[16];
var class PlayerReplicationInfoClass;
var PlayerReplicationInfo PlayerReplicationInfo;
var Object Shadow;
var int HealthHead;
var int HealthTorso;
var int HealthLegLeft;
var int HealthLegRight;
var int HealthArmLeft;
var int HealthArmRight;
var bool bIsSpeaking;
var bool bWasSpeaking;
var string lastPhoneme;
var string nextPhoneme;
var float animTimer[4];
var bool bOnFire;
var float burnTimer;
var float AIHorizontalFov;
var float AspectRatio;
var float AngularResolution;
var float MinAngularSize;
var float VisibilityThreshold;
var float SmellThreshold;
var() name Alliance;
var Rotator AIAddViewRotation;

// The direction of one try of RandomBiasedMove: a yaw about CentralYaw and a pitch about CentralPitch,
// each off by the difference of two random fractions times its spread (a fraction of a half turn), so
// that small deviations come more often than large ones.
event Rotator RandomBiasedRotation(int CentralYaw, float YawSpread, int CentralPitch, float PitchSpread)
{
	local Rotator Direction;

	Direction.Yaw = (CentralYaw + int((FRand() - FRand()) * YawSpread * 32768)) & 65535;
	Direction.Pitch = (CentralPitch + int((FRand() - FRand()) * PitchSpread * 32768)) & 65535;
	return Direction;
}

native(524) final function int StairPitch(float DeltaTime);
native(526) final function bool WallAdjust();
native(708) final function bool ProbeDirection(vector Point, int Yaw, int Pitch, float MinDist, float MaxDist, out vector Spot);
native(709) final function bool RandomBiasedMove(float MinDist, float MaxDist, int A, float B, int C, float D, int Tries, float Fraction, out vector Spot);

// A placed pawn walks on the floor it stands on (falling when there is none), swims in water and flies
// when set to, at the speeds and with the step height of a person; it collides with the level and blocks
// others.
defaultproperties
{
	bIsPawn=True
	bMovable=True
	bCollideActors=True
	bCollideWorld=True
	bBlockActors=True
	bBlockPlayers=True
	bCanJump=True
	bCanWalk=True
	bCanSwim=True
	Physics=1
	GroundSpeed=320.000000
	WaterSpeed=200.000000
	AirSpeed=320.000000
	AccelRate=500.000000
	JumpZ=325.000000
	MaxStepHeight=25.000000
	DesiredSpeed=1.000000
	MaxDesiredSpeed=1.000000
	CollisionRadius=22.000000
	CollisionHeight=39.000000
	BaseEyeHeight=32.000000
	EyeHeight=32.000000
	Mass=100.000000
}
