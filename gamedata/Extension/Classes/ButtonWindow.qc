class ButtonWindow expands TextWindow native;

var bool bButtonPressed;
var bool bMousePressed;
var bool bAutoRepeat;
var bool bEnableRightMouseClick;
var int activateDelay;
var int initialDelay;
var int repeatRate;
var int curTexture;
var int curTileColor;
var int curTextColor;
var int pressSound;
var int clickSound;
var int activateTimer;
var int repeatTime;
var int lastInputKey;
var int Info;
