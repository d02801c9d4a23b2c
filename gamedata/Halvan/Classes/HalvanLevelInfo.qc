class HalvanLevelInfo expands Info;

var int MapName;
var int MapAuthor;
var int MissionLocation;
var int missionNumber;
var bool bMultiPlayerMap;
var int Script;
var int TrueNorth;
var int startupMessage;
var int ConversationPackage;
