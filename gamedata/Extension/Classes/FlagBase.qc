class FlagBase expands ExtensionObject native;

var Flag hashTable[64];
var int defaultFlagExpiration;
