class FlagBase expands ExtensionObject native;

var int hashTable;
var int defaultFlagExpiration;
