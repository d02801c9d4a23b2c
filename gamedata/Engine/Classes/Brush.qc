class Brush expands Actor;

var() byte CsgOper;
var Object UnusedLightMesh;
var() Vector PostPivot;
var() Scale MainScale;
var() Scale PostScale;
var Scale TempScale;
var() Color BrushColor;
var() int PolyFlags;
var() bool bColored;

defaultproperties
{
	MainScale=(Scale=(X=1.000000,Y=1.000000,Z=1.000000))
	PostScale=(Scale=(X=1.000000,Y=1.000000,Z=1.000000))
	bStatic=True
}
