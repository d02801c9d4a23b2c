// The base of the script brush builders. A builder declares its parameters as editable properties and
// makes its brush in Build: BeginBrush, vertices and polys, then the result of EndBrush, or of
// BadParameters when the parameters cannot make a brush. A poly's corners are walked so that
// (second - first) x (third - second) points out of the solid.
class BrushBuilder expands Object
	abstract;

native function BeginBrush(bool MergeCoplanars, name Group);
native function bool EndBrush();
native function int GetVertexCount();
native function Vector GetVertex(int I);
native function int GetPolyCount();
native function bool BadParameters(optional string Msg);
native function int Vertexv(Vector V);
native function int Vertex3f(float X, float Y, float Z);
native function Poly3i(int Direction, int I, int J, int K, optional name ItemName, optional int PolyFlags);
native function Poly4i(int Direction, int I, int J, int K, int L, optional name ItemName, optional int PolyFlags);
native function PolyBegin(int Direction, optional name ItemName, optional int PolyFlags);
native function Polyi(int I);
native function PolyEnd();

event bool Build()
{
	return false;
}
