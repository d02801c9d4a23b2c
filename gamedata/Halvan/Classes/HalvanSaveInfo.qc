class HalvanSaveInfo expands Object;

var int Year;
var int Month;
var int Day;
var int Hour;
var int Minute;
var int Second;
var int DirectoryIndex;
var string Description;
var string MissionLocation;
var string MapName;
var int Snapshot;
var int saveCount;
var int saveTime;
var bool bCheatsEnabled;

native(3075) final function UpdateTimeStamp();
