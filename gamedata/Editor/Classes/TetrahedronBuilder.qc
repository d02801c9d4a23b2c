// A regular tetrahedron centred on the origin, its corners Radius from the centre.
class TetrahedronBuilder expands BrushBuilder;

var() float Radius;
var() name GroupName;

event bool Build()
{
	local float R;

	if (Radius <= 0)
		return BadParameters();
	// The corners are alternate corners of a cube of half-size R.
	R = Radius / Sqrt(3);
	BeginBrush(false, GroupName);
	Vertex3f(R, R, R);
	Vertex3f(R, -R, -R);
	Vertex3f(-R, R, -R);
	Vertex3f(-R, -R, R);
	Poly3i(1, 0, 1, 2);
	Poly3i(1, 0, 3, 1);
	Poly3i(1, 0, 2, 3);
	Poly3i(1, 1, 3, 2);
	return EndBrush();
}

defaultproperties
{
	Radius=256.000000
	GroupName=Tetrahedron
}
