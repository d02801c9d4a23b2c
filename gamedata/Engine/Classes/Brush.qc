class Brush expands Actor;

var byte CsgOper;
var Object UnusedLightMesh;
var Vector PostPivot;
var Scale MainScale;
var Scale PostScale;
var Scale TempScale;
var Color BrushColor;
var int PolyFlags;
var bool bColored;
