class FlagInt expands Flag;

var int intValue;
