// One two-sided, non-solid sheet in the XY plane: Width along X, Height along Y.
class SheetBuilder expands BrushBuilder;

var() float Width, Height;
var() name GroupName;

event bool Build()
{
	if (Width <= 0 || Height <= 0)
		return BadParameters();
	BeginBrush(false, GroupName);
	Vertex3f(-Width / 2, -Height / 2, 0);
	Vertex3f(Width / 2, -Height / 2, 0);
	Vertex3f(Width / 2, Height / 2, 0);
	Vertex3f(-Width / 2, Height / 2, 0);
	// Flags 0x108: not solid, two-sided.
	Poly4i(1, 0, 1, 2, 3, 'Sheet', 264);
	return EndBrush();
}

defaultproperties
{
	Width=256.000000
	Height=256.000000
	GroupName=Sheet
}
