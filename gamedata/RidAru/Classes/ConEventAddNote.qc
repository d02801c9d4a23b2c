class ConEventAddNote expands ConEvent;

var string noteText;
var bool bNoteAdded;
