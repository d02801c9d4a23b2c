class SpawnNotify expands Actor;

var int ActorClass;
var int Next;
