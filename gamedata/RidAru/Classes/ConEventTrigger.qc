class ConEventTrigger expands ConEvent;

var name triggerTag;
