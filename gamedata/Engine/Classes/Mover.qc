class Mover expands Brush;

var() byte MoverEncroachType;
var() byte MoverGlideType;
var() byte BumpType;
var() byte KeyNum;
var byte PrevKeyNum;
var() byte NumKeys;
var byte WorldRaytraceKey;
var byte BrushRaytraceKey;
var() float MoveTime;
var() float StayOpenTime;
var() float OtherTime;
var() int EncroachDamage;
var() bool bTriggerOnceOnly;
var() bool bSlave;
var() bool bUseTriggered;
var() bool bDamageTriggered;
var() bool bDynamicLightMover;
var() name PlayerBumpEvent;
var() name BumpEvent;
var Actor SavedTrigger;
var() float DamageThreshold;
var int numTriggerEvents;
var Mover Leader;
var Mover Follower;
var() name ReturnGroup;
var() float DelayTime;
var(Sound) Object OpeningSound;
var(Sound) Object OpenedSound;
var(Sound) Object ClosingSound;
var(Sound) Object ClosedSound;
var(Sound) Object MoveAmbientSound;
var() Vector KeyPos[8];
var() Rotator KeyRot[8];
var Vector BasePos;
var Vector OldPos;
var Vector OldPrePivot;
var Vector SavedPos;
var Rotator BaseRot;
var Rotator OldRot;
var Rotator SavedRot;
var NavigationPoint myMarker;
var Actor TriggerActor;
var Actor TriggerActor2;
var Pawn WaitingPawn;
var bool bOpening;
var bool bDelaying;
var bool bClientPause;
var() bool bPlayerOnly;
var Actor RecommendedTrigger;
var Vector SimOldPos;
var int SimOldRotPitch;
var int SimOldRotYaw;
var int SimOldRotRoll;
var Vector SimInterpolate;
var Vector RealPosition;
var Rotator RealRotation;
var int ClientUpdate;

// A trigger sends the mover from key 0 to key 1, or from any other key back to key 0, over MoveTime
// seconds; one that comes while it is moving is ignored.
event Trigger(Actor Other, Pawn EventInstigator)
{
	if (bInterpolating)
		return;
	OldPos = Location;
	OldRot = Rotation;
	PhysAlpha = 0;
	PhysRate = 1.0 / FMax(MoveTime, 0.005);
	PrevKeyNum = KeyNum;
	if (KeyNum == 0)
		KeyNum = 1;
	else
		KeyNum = 0;
	bInterpolating = true;
	SetPhysics(9);
}

// A platform or door as a designer places it: free to move, solid, gliding smoothly between two keys in
// one second and moved by the moving-brush physics once a trigger starts it.
defaultproperties
{
	bStatic=False
	bMovable=True
	bNoDelete=True
	bCollideActors=True
	bBlockActors=True
	bBlockPlayers=True
	Physics=9
	MoverGlideType=1
	NumKeys=2
	MoveTime=1.000000
	StayOpenTime=4.000000
}
