// A shape of the virtual workload with its own measure.
class PeerStar expands PeerShape;

function int Measure(int S)
{
	return (S - Size + 7) & 0xFFFFFF;
}
