class ClipWindow expands TabGroupWindow native;

var int childH;
var int childV;
var int prefHUnits;
var int prefVUnits;
var bool bForceChildWidth;
var bool bForceChildHeight;
var bool bSnapToUnits;
var bool bFillWindow;
var int areaHSize;
var int areaVSize;
var int childHSize;
var int childVSize;
var float hMult;
var float vMult;
