class FlagVector expands Flag;

var Vector vectorValue;
