// The sort workload: a fixed array sorted by insertion and searched by halves.
// Its entry point runs one chunk of the workload, as those of PeerWork do.
class PeerSort expands Object;

var int Keys[256];

// 256 pseudo-random keys sorted by insertion, then 256 keys looked up by binary search.
function int Sort(int From, int To, int S)
{
	local int Round, I, J, V, Seed, Lo, Hi, Mid, Found;

	for (Round = From; Round < To; Round++)
	{
		Seed = Round;
		for (I = 0; I < 256; I++)
		{
			Seed = (Seed * 1105 + 12345) & 0xFFFF;
			Keys[I] = Seed;
		}
		for (I = 1; I < 256; I++)
		{
			V = Keys[I];
			J = I;
			while (J > 0 && Keys[J - 1] > V)
			{
				Keys[J] = Keys[J - 1];
				J--;
			}
			Keys[J] = V;
		}
		Found = 0;
		for (I = 0; I < 256; I++)
		{
			V = (I * 257 + Round) & 0xFFFF;
			Lo = 0;
			Hi = 256;
			while (Lo < Hi)
			{
				Mid = (Lo + Hi) / 2;
				if (Keys[Mid] < V)
					Lo = Mid + 1;
				else
					Hi = Mid;
			}
			Found += Lo;
			if (Lo < 256 && Keys[Lo] == V)
				Found += 1000;
		}
		S = (S + Found + Keys[Round & 255]) & 0xFFFFFF;
	}
	return S;
}
