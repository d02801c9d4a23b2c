class ButtonWindow expands TextWindow native;

var bool bButtonPressed;
var bool bMousePressed;
var bool bAutoRepeat;
var bool bEnableRightMouseClick;
var float activateDelay;
var float initialDelay;
var float repeatRate;
var Texture curTexture;
var Color curTileColor;
var Color curTextColor;
var Sound pressSound;
var Sound clickSound;
var int activateTimer;
var int repeatTime;
var byte lastInputKey;
var int Info;
