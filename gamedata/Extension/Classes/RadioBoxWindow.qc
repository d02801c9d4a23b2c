class RadioBoxWindow expands TabGroupWindow native;

var bool bOneCheck;
var int toggleButtons;
var Window currentSelection;
