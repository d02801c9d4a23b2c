class ConEventSetFlag expands ConEvent;

var ConFlagRef flagRef;
