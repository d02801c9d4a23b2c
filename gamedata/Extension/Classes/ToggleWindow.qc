class ToggleWindow expands ButtonWindow native;

var Sound enableSound;
var Sound disableSound;
