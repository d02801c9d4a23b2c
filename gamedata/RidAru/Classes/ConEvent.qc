class ConEvent expands ConObject native;

var byte eventType;
var string Label;
var ConEvent nextEvent;
var Conversation Conversation;
