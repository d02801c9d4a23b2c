class GameDirectory expands Object;

var int gameDirectoryType;
var int currentFilter;
var int directoryList;
var int loadedSaveInfoPointers;
var int tempSaveInfo;
