class TextLogWindow expands TextWindow native;

var float textTimeout;
var int Lines;
var bool bTooTall;
var bool bPaused;
