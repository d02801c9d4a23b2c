class ConFlagRef expands ConObject;

var name FlagName;
var int Value;
var int expiration;
var ConFlagRef nextFlagRef;
