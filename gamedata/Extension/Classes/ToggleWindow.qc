class ToggleWindow expands ButtonWindow native;

var int enableSound;
var int disableSound;
