class ConversationMissionList expands ConObject;

var ConItem missions;
