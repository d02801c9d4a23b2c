class PlayerPawnExt expands PlayerPawn;

struct ActorReference
{
	var Actor Actor;
	var int RefCount;
};

var FlagBase FlagBase;
var RootWindow RootWindow;
var ActorReference actorList[32];
var int actorCount;
