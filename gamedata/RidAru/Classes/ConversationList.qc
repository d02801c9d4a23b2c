class ConversationList expands ConObject;

var int conversations;
var int missionDescription;
var int missionNumber;
