class ConEventAddNote expands ConEvent;

var int noteText;
var bool bNoteAdded;
