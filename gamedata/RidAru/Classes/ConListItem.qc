class ConListItem expands ConObject;

var int con;
var int Next;
