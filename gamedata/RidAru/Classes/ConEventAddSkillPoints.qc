class ConEventAddSkillPoints expands ConEvent;

var int pointsToAdd;
var string awardMessage;
