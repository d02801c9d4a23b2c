class ConEventCheckPersona expands ConEvent;

var int personaType;
var int condition;
var int Value;
var int jumpLabel;
