class ConChoice expands ConObject;

var string choiceText;
var string choiceLabel;
var bool bDisplayAsSpeech;
var int soundID;
var class skillNeeded;
var int skillLevelNeeded;
var ConFlagRef flagRef;
var ConChoice nextChoice;
