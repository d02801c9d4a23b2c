class FlagName expands Flag;

var name nameValue;
