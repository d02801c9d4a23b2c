class ConHistoryEvent expands ConObject;

var int conSpeaker;
var int Speech;
var int soundID;
var int Next;
