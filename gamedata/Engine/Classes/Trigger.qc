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

// An actor entering the trigger's cylinder triggers every actor whose Tag is the trigger's Event; with
// bTriggerOnceOnly the trigger stops colliding after the first time.
event Touch(Actor Other)
{
	local Actor A;

	if (Event == 'None')
		return;
	foreach AllActors(class'Actor', A, Event)
		A.Trigger(self, Other.Instigator);
	if (bTriggerOnceOnly)
		SetCollision(false);
}

defaultproperties
{
	bHidden=True
	bCollideActors=True
	CollisionRadius=40.000000
	CollisionHeight=40.000000
}
