class HalvanLevelInfo expands Info;

var string MapName;
var string MapAuthor;
var string MissionLocation;
var int missionNumber;
var bool bMultiPlayerMap;
var int Script;
var int TrueNorth;
var int startupMessage;
var string ConversationPackage;
