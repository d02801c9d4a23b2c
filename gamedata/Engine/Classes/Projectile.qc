class Projectile expands Actor;

var float speed;
var float MaxSpeed;
var int Damage;
var int MomentumTransfer;
var int MyDamageType;
var int SpawnSound;
var int ImpactSound;
var int MiscSound;
var int ExploWallOut;
var int ExplosionDecal;

// A projectile flies with projectile physics, stops at the level and at what it hits, and never goes
// faster than MaxSpeed.
defaultproperties
{
	bMovable=True
	bCollideActors=True
	bCollideWorld=True
	Physics=6
	MaxSpeed=2000.000000
}
