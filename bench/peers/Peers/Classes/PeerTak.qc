// The tak workload: recursion with three int arguments.
// Its entry point runs one chunk of the workload, as those of PeerWork do.
class PeerTak expands Object;

function int Tak(int X, int Y, int Z)
{
	if (Y >= X)
		return Z;
	return Tak(Tak(X - 1, Y, Z), Tak(Y - 1, Z, X), Tak(Z - 1, X, Y));
}

// One Tak(18, 12, 6), 63,609 calls, per step.
function int Taks(int From, int To, int S)
{
	local int I;

	for (I = From; I < To; I++)
		S = (S * 3 + Tak(18, 12, 6)) & 0xFFFFFF;
	return S;
}
