// A shape of the virtual workload with its own measure.
class PeerTriangle expands PeerShape;

function int Measure(int S)
{
	return (S * 3 + Size) & 0xFFFFFF;
}
