// The floats workload: nested loops of float math over fixed arrays.
// Its entry point runs one chunk of the workload, as those of PeerWork do.
class PeerFloats expands Object;

var float PX[64], PY[64], VX[64], VY[64];

// Particles on whole or half units with half-unit velocities: every sum and product stays exact in single
// precision.
function MakeParticles()
{
	local int J;

	for (J = 0; J < 64; J++)
	{
		PX[J] = (J * 37) & 511;
		PY[J] = (J * 91) & 511;
		VX[J] = ((J & 7) - 3) * 0.5;
		VY[J] = (((J >> 3) & 7) - 4) * 0.5;
	}
}

// The particles move and bounce off the edges of the square, then every pair closer than 50 is counted.
function int Floats(int From, int To, int S)
{
	local int Step, I, J, Near;
	local float DX, DY, D;

	if (VY[0] == 0)
		MakeParticles();
	for (Step = From; Step < To; Step++)
	{
		for (I = 0; I < 64; I++)
		{
			PX[I] += VX[I];
			PY[I] += VY[I];
			if (PX[I] < 0 || PX[I] > 511)
				VX[I] = -VX[I];
			if (PY[I] < 0 || PY[I] > 511)
				VY[I] = -VY[I];
		}
		Near = 0;
		for (I = 0; I < 63; I++)
			for (J = I + 1; J < 64; J++)
			{
				DX = PX[I] - PX[J];
				DY = PY[I] - PY[J];
				D = DX * DX + DY * DY;
				if (D < 2500.0)
					Near++;
			}
		S = (S + Near + int(PX[Step & 63] * 2 + 8) + int(PY[Step & 63] + 8)) & 0xFFFFFF;
	}
	return S;
}
