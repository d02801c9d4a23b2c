class ConEvent expands ConObject native;

var int eventType;
var int Label;
var int nextEvent;
var int Conversation;
