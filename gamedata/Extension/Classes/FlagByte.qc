class FlagByte expands Flag;

var byte byteValue;
