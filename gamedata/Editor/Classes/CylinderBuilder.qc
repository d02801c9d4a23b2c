// An upright cylinder of Sides walls centred on the origin, its first corner on the X axis.
class CylinderBuilder expands BrushBuilder;

var() float Height, Radius;
var() int Sides;
var() name GroupName;

event bool Build()
{
	local int I, J;
	local float Angle;

	if (Height <= 0 || Radius <= 0 || Sides < 3 || Sides > 1024)
		return BadParameters();
	BeginBrush(false, GroupName);
	// Corner I at the bottom is vertex 2I, at the top 2I + 1.
	for (I = 0; I < Sides; I++)
	{
		Angle = 6.2831853 * float(I) / float(Sides);
		Vertex3f(Radius * Cos(Angle), Radius * Sin(Angle), -Height / 2);
		Vertex3f(Radius * Cos(Angle), Radius * Sin(Angle), Height / 2);
	}
	for (I = 0; I < Sides; I++)
	{
		J = I + 1;
		if (J == Sides)
			J = 0;
		Poly4i(1, 2 * I, 2 * J, 2 * J + 1, 2 * I + 1, 'Wall');
	}
	PolyBegin(1, 'Cap');
	for (I = 0; I < Sides; I++)
		Polyi(2 * I + 1);
	PolyEnd();
	// The bottom walks the same way round, reversed.
	PolyBegin(-1, 'Cap');
	for (I = 0; I < Sides; I++)
		Polyi(2 * I);
	PolyEnd();
	return EndBrush();
}

defaultproperties
{
	Height=256.000000
	Radius=128.000000
	Sides=8
	GroupName=Cylinder
}
