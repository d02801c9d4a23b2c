class ConEventTrigger expands ConEvent;

var int triggerTag;
