// A box centred on the origin: Breadth along X, Width along Y, Height along Z.
class CubeBuilder expands BrushBuilder;

var() float Height, Width, Breadth;
var() name GroupName;

event bool Build()
{
	local int I;

	if (Height <= 0 || Width <= 0 || Breadth <= 0)
		return BadParameters();
	BeginBrush(false, GroupName);
	// Vertex 4a + 2b + c lies on the positive side of X when a is 1, of Y when b is, of Z when c is.
	for (I = 0; I < 8; I++)
		Vertex3f(Breadth * (float(I / 4) - 0.5), Width * (float((I / 2) & 1) - 0.5), Height * (float(I & 1) - 0.5));
	Poly4i(1, 0, 1, 3, 2);
	Poly4i(1, 4, 6, 7, 5);
	Poly4i(1, 0, 4, 5, 1);
	Poly4i(1, 2, 3, 7, 6);
	Poly4i(1, 0, 2, 6, 4);
	Poly4i(1, 1, 5, 7, 3);
	return EndBrush();
}

defaultproperties
{
	Height=256.000000
	Width=256.000000
	Breadth=256.000000
	GroupName=Cube
}
