class ScaleManagerWindow expands Window native;

var Window decButton;
var Window incButton;
var Window valueField;
var Window Scale;
var byte orientation;
var bool bStretchScaleField;
var bool bStretchValueField;
var float marginWidth;
var float marginHeight;
var float Spacing;
var byte childHAlign;
var byte childVAlign;
