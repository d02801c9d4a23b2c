class TileWindow expands Window native;

var int orientation;
var int hDirection;
var int vDirection;
var int hMargin;
var int vMargin;
var int minorSpacing;
var int majorSpacing;
var int hChildAlign;
var int vChildAlign;
var bool bWrap;
var bool bFillParent;
var bool bEqualWidth;
var bool bEqualHeight;
var int rowArray;
