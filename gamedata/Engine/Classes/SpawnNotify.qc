class SpawnNotify expands Actor;

var int ActorClass;
var SpawnNotify Next;
