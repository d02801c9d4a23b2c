class ConEventCheckFlag expands ConEvent;

var int flagRef;
var int setLabel;
