class CheckboxWindow expands ToggleWindow native;

var int toggleOff;
var int toggleOn;
var int textureWidth;
var int textureHeight;
var int checkboxSpacing;
var bool bRightSide;
var int checkboxStyle;
var int checkboxColor;
