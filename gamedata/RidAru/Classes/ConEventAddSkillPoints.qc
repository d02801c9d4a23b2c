class ConEventAddSkillPoints expands ConEvent;

var int pointsToAdd;
var int awardMessage;
