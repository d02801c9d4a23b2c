class DumpLocation expands Object;

var int currentDumpFileLocation;
var int currentDumpLocation;
var int dumpFileDirectory;
var int currentDumpFileIndex;
var int currentDumpLocationIndex;
var int currentUser;
var int dumpFile;
var int dumpLocationCount;
var int Player;
