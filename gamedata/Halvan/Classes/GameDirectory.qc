class GameDirectory expands Object;

var byte gameDirectoryType;
var string currentFilter;
var int directoryList;
var int loadedSaveInfoPointers;
var HalvanSaveInfo tempSaveInfo;
