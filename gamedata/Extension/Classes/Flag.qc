class Flag expands ExtensionObject;

var name FlagName;
var int flagHash;
var FlagBase FlagBase;
var Flag nextFlag;
var byte flagType;
var int expiration;
