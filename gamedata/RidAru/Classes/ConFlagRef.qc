class ConFlagRef expands ConObject;

var int FlagName;
var int Value;
var int expiration;
var int nextFlagRef;
