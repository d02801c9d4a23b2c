// The weapon a pawn of the chains workload carries.
class PeerWeapon expands Object;

var PeerPawn Owner;
var int Ammo, Clip, Damage;
