// A shape of the virtual workload with its own measure.
class PeerSquare expands PeerShape;

function int Measure(int S)
{
	return (S + Size) & 0xFFFFFF;
}
