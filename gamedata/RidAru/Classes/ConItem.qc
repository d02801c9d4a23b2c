class ConItem expands ConObject;

var int ConObject;
var int Next;
