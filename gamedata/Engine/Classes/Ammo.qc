class Ammo expands Pickup;

var int AmmoAmount;
var int MaxAmmo;
var int ParentAmmo;
var int UsedInWeaponSlot;
var int PAmmo;
