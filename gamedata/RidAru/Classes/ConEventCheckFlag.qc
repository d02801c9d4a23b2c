class ConEventCheckFlag expands ConEvent;

var ConFlagRef flagRef;
var string setLabel;
