class PlayerPawnExt expands PlayerPawn;

var int FlagBase;
var int RootWindow;
var int actorList;
var int actorCount;
