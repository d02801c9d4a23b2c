class CheckboxWindow expands ToggleWindow native;

var Texture toggleOff;
var Texture toggleOn;
var float textureWidth;
var float textureHeight;
var float checkboxSpacing;
var bool bRightSide;
var byte checkboxStyle;
var Color checkboxColor;
