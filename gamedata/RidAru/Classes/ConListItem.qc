class ConListItem expands ConObject;

var Conversation con;
var ConListItem Next;
