// The base of the four shapes the virtual workload calls through one function.
class PeerShape expands Object;

var int Size;

function int Measure(int S)
{
	return S;
}
