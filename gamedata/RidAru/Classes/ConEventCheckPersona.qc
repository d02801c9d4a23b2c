class ConEventCheckPersona expands ConEvent;

var byte personaType;
var byte condition;
var int Value;
var string jumpLabel;
