class ConSpeech expands ConObject;

var string Speech;
var int soundID;
