class FlagFloat expands Flag;

var float floatValue;
