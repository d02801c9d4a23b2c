// A cone of Sides faces standing on the XY plane, its apex Height above the origin.
class ConeBuilder expands BrushBuilder;

var() float Height, Radius;
var() int Sides;
var() name GroupName;

event bool Build()
{
	local int I, J, Apex;
	local float Angle;

	if (Height <= 0 || Radius <= 0 || Sides < 3 || Sides > 1024)
		return BadParameters();
	BeginBrush(false, GroupName);
	for (I = 0; I < Sides; I++)
	{
		Angle = 6.2831853 * float(I) / float(Sides);
		Vertex3f(Radius * Cos(Angle), Radius * Sin(Angle), 0);
	}
	Apex = Vertex3f(0, 0, Height);
	for (I = 0; I < Sides; I++)
	{
		J = I + 1;
		if (J == Sides)
			J = 0;
		Poly3i(1, I, J, Apex, 'Side');
	}
	PolyBegin(-1, 'Base');
	for (I = 0; I < Sides; I++)
		Polyi(I);
	PolyEnd();
	return EndBrush();
}

defaultproperties
{
	Height=256.000000
	Radius=128.000000
	Sides=8
	GroupName=Cone
}
