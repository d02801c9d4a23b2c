class Flag expands ExtensionObject;

var int FlagName;
var int flagHash;
var int FlagBase;
var int nextFlag;
var int flagType;
var int expiration;
