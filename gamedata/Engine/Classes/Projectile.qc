class Projectile expands Actor;

var float speed;
var int MaxSpeed;
var int Damage;
var int MomentumTransfer;
var int MyDamageType;
var int SpawnSound;
var int ImpactSound;
var int MiscSound;
var int ExploWallOut;
var int ExplosionDecal;
