class ScaleManagerWindow expands Window native;

var int decButton;
var int incButton;
var int valueField;
var int Scale;
var int orientation;
var bool bStretchScaleField;
var bool bStretchValueField;
var int marginWidth;
var int marginHeight;
var int Spacing;
var int childHAlign;
var int childVAlign;
