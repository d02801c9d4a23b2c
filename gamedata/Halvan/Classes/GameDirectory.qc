class GameDirectory expands Object;

var byte gameDirectoryType;
var string currentFilter;
var int directoryList;
var int loadedSaveInfoPointers;
var HalvanSaveInfo tempSaveInfo;

native(3080) final function RefreshDirectory();
native(3084) final function int GetDirectoryCount();
native(3085) final function string GetDirectoryEntry(int Index);
native(3086) final function SetDirectoryType(byte NewType);
native(3087) final function SetDirectoryFilter(string Filter);
native(3089) final function HalvanSaveInfo GetDirectorySaveInfo(int Index);
native(3090) final function HalvanSaveInfo GetTempSaveInfo();
