class ConEventAddGoal expands ConEvent;

var name goalName;
var bool bGoalCompleted;
var string goalText;
var bool bPrimaryGoal;
