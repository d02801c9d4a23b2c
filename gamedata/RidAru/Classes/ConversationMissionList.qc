class ConversationMissionList expands ConObject;

var int missions;
