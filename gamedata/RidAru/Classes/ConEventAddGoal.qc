class ConEventAddGoal expands ConEvent;

var int goalName;
var bool bGoalCompleted;
var int goalText;
var bool bPrimaryGoal;
