class ConEventChoice expands ConEvent;

var bool bClearScreen;
var ConChoice ChoiceList;
