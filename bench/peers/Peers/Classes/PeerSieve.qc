// The sieve workload: the sieve of Eratosthenes over a byte array.
// Its entry point runs one chunk of the workload, as those of PeerWork do.
class PeerSieve expands Object;

var byte Composite[8192];

// The primes below 8192 by the sieve of Eratosthenes, the sieve cleared each step.
function int Sieve(int From, int To, int S)
{
	local int Round, I, J, Count;

	for (Round = From; Round < To; Round++)
	{
		for (I = 0; I < 8192; I++)
			Composite[I] = 0;
		Count = 0;
		for (I = 2; I < 8192; I++)
			if (Composite[I] == 0)
			{
				Count++;
				for (J = I * I; J < 8192; J += I)
					Composite[J] = 1;
			}
		S = (S * 5 + Count + Round) & 0xFFFFFF;
	}
	return S;
}
