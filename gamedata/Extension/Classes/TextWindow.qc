class TextWindow expands Window native;

var byte HAlign;
var byte VAlign;
var bool bWordWrap;
var bool bTextIsAccelerator;
var float hMargin;
var float vMargin;
var int minLines;
var int MaxLines;
var float MinWidth;
var string Text;
