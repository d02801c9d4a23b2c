class ConEventSetFlag expands ConEvent;

var int flagRef;
