// A shape of the virtual workload with its own measure.
class PeerCircle expands PeerShape;

function int Measure(int S)
{
	return (S + Size * 3) & 0xFFFFFF;
}
