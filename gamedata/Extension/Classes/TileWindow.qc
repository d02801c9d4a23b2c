class TileWindow expands Window native;

var byte orientation;
var byte hDirection;
var byte vDirection;
var float hMargin;
var float vMargin;
var float minorSpacing;
var float majorSpacing;
var byte hChildAlign;
var byte vChildAlign;
var bool bWrap;
var bool bFillParent;
var bool bEqualWidth;
var bool bEqualHeight;
var int rowArray;
