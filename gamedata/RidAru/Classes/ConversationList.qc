class ConversationList expands ConObject;

var ConItem conversations;
var string missionDescription;
var int missionNumber;
