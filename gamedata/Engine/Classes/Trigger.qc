class Trigger expands Actor;

var() int TriggerType;
var() int Message;
var() bool bTriggerOnceOnly;
var() bool bInitiallyActive;
var() int ClassProximityType;
var() int RepeatTriggerTime;
var() int ReTriggerDelay;
var int TriggerTime;
var() int DamageThreshold;
var int TriggerActor;
var int TriggerActor2;
