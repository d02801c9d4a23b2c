class TextWindow expands Window native;

var int HAlign;
var int VAlign;
var bool bWordWrap;
var bool bTextIsAccelerator;
var int hMargin;
var int vMargin;
var int minLines;
var int MaxLines;
var int MinWidth;
var int Text;
