class ConItem expands ConObject;

var Object ConObject;
var ConItem Next;
