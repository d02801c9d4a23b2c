class ConEventChoice expands ConEvent;

var bool bClearScreen;
var int ChoiceList;
