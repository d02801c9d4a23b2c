// A pawn of the chains workload: it shoots at its target with its weapon.
class PeerPawn expands Object;

var PeerWeapon Weapon;
var PeerPawn Target;
var int Health, Score;
