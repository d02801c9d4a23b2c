class ConEventSpeech expands ConEvent;

var Actor speaker;
var string speakerName;
var Actor speakingTo;
var string speakingToName;
var ConSpeech ConSpeech;
var bool bContinued;
var bool bBold;
var byte speechFont;
