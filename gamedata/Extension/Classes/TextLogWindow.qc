class TextLogWindow expands TextWindow native;

var int textTimeout;
var int Lines;
var bool bTooTall;
var bool bPaused;
