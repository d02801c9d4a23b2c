class ConEventSpeech expands ConEvent;

var int speaker;
var int speakerName;
var int speakingTo;
var int speakingToName;
var int ConSpeech;
var bool bContinued;
var bool bBold;
var int speechFont;
