class ConSpeech expands ConObject;

var int Speech;
var int soundID;
