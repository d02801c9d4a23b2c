class ConChoice expands ConObject;

var int choiceText;
var int choiceLabel;
var bool bDisplayAsSpeech;
var int soundID;
var int skillNeeded;
var int skillLevelNeeded;
var int flagRef;
var int nextChoice;
