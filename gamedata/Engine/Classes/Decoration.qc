class Decoration expands Actor;

var() int EffectWhenDestroyed;
var() bool bPushable;
var() bool bOnlyTriggerable;
var() bool bSplash;
var() bool bBobbing;
var bool bWasCarried;
var() int PushSound;
var int numLandings;
var() int contents;
var() int content2;
var() int content3;
var() int EndPushSound;
var bool bPushSoundPlaying;
var int BaseEyeHeight;

// A placed decoration is a solid object of its own weight that moves when pushed or dropped: given
// falling physics it falls and comes to rest on the floor.
defaultproperties
{
	bMovable=True
	bCollideActors=True
	bCollideWorld=True
	bBlockActors=True
	bBlockPlayers=True
	CollisionRadius=16.000000
	CollisionHeight=16.000000
	Mass=100.000000
}
