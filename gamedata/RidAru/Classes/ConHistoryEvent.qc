class ConHistoryEvent expands ConObject;

var string conSpeaker;
var string Speech;
var int soundID;
var ConHistoryEvent Next;
