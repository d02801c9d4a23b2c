class FlagBool expands Flag;

var bool bValue;
