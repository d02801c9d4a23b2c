// The script side of the workloads written as game scripts are: members read and written through other
// objects, fixed arrays sorted and searched, a small interpreter and a state machine driven by switch,
// recursion with three arguments, float math over fixed arrays and a sieve. Entry points as in PeerWork.
class PeerGame expands PeerWork;

// The instructions of the little register machine of the interpreter workload.
const OP_Halt = 0;
const OP_Set = 1;
const OP_Add = 2;
const OP_AddConst = 3;
const OP_Mask = 4;
const OP_Dec = 5;
const OP_JumpIfNotZero = 6;

var PeerPawn Pawns[64];
var int Keys[256];
var byte Code[32];
var int Regs[4];
var name GuardStates[16];
var int GuardTimers[16];
var byte Noise[256];
var float PX[64], PY[64], VX[64], VY[64];
var byte Composite[8192];

// Every pawn gets a weapon and the target of another pawn.
function MakePawns()
{
	local int J;

	for (J = 0; J < 64; J++)
	{
		Pawns[J] = new class'PeerPawn';
		Pawns[J].Health = 100;
		Pawns[J].Weapon = new class'PeerWeapon';
		Pawns[J].Weapon.Owner = Pawns[J];
		Pawns[J].Weapon.Clip = 3 + (J & 7);
		Pawns[J].Weapon.Damage = 5 + (J & 3) * 4;
	}
	for (J = 0; J < 64; J++)
		Pawns[J].Target = Pawns[(J * 5 + 3) & 63];
}

// A round of fire: each pawn with ammunition shoots its target; a kill scores, and the target comes back
// with full health and an empty weapon. A pawn out of ammunition reloads instead.
function int Chains(int From, int To, int S)
{
	local int Round, J;
	local PeerPawn P;

	if (Pawns[0] == None)
		MakePawns();
	for (Round = From; Round < To; Round++)
	{
		for (J = 0; J < 64; J++)
		{
			P = Pawns[J];
			if (P.Weapon.Ammo > 0)
			{
				P.Weapon.Ammo--;
				P.Target.Health -= P.Weapon.Damage;
				if (P.Target.Health <= 0)
				{
					P.Weapon.Owner.Score++;
					P.Target.Health = 100;
					P.Target.Weapon.Ammo = 0;
				}
			}
			else
				P.Weapon.Ammo = P.Weapon.Clip;
		}
		P = Pawns[Round & 63];
		S = (S + P.Target.Health + P.Score * 3 + P.Weapon.Ammo) & 0xFFFFFF;
	}
	return S;
}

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

// The interpreter's program: R0 and R2 sum over a count down of R1 from 100, with R3 set by the caller.
function MakeProgram()
{
	Code[0] = OP_Set;           Code[1] = 0; Code[2] = 0;
	Code[3] = OP_Set;           Code[4] = 1; Code[5] = 100;
	Code[6] = OP_Add;           Code[7] = 0; Code[8] = 1;
	Code[9] = OP_Add;           Code[10] = 0; Code[11] = 3;
	Code[12] = OP_Add;          Code[13] = 2; Code[14] = 0;
	Code[15] = OP_AddConst;     Code[16] = 2; Code[17] = 7;
	Code[18] = OP_Mask;         Code[19] = 2;
	Code[20] = OP_Dec;          Code[21] = 1;
	Code[22] = OP_JumpIfNotZero; Code[23] = 1; Code[24] = 6;
	Code[25] = OP_Halt;
}

// Runs the program once per step.
function int Interp(int From, int To, int S)
{
	local int Round, PC;
	local byte Op;

	if (Code[3] != OP_Set)
		MakeProgram();
	for (Round = From; Round < To; Round++)
	{
		Regs[2] = 0;
		Regs[3] = Round & 63;
		PC = 0;
		do
		{
			Op = Code[PC];
			switch (Op)
			{
				case OP_Set:
					Regs[Code[PC + 1]] = Code[PC + 2];
					PC += 3;
					break;
				case OP_Add:
					Regs[Code[PC + 1]] += Regs[Code[PC + 2]];
					PC += 3;
					break;
				case OP_AddConst:
					Regs[Code[PC + 1]] += Code[PC + 2];
					PC += 3;
					break;
				case OP_Mask:
					Regs[Code[PC + 1]] = Regs[Code[PC + 1]] & 0xFFFF;
					PC += 2;
					break;
				case OP_Dec:
					Regs[Code[PC + 1]] -= 1;
					PC += 2;
					break;
				case OP_JumpIfNotZero:
					if (Regs[Code[PC + 1]] != 0)
						PC = Code[PC + 2];
					else
						PC += 3;
					break;
				case OP_Halt:
					break;
			}
		} until (Op == OP_Halt);
		S = (S + Regs[0] + Regs[2]) & 0xFFFFFF;
	}
	return S;
}

function MakeGuards()
{
	local int J, Seed;

	for (J = 0; J < 16; J++)
		GuardStates[J] = 'Idle';
	Seed = 1;
	for (J = 0; J < 256; J++)
	{
		Seed = (Seed * 1105 + 12345) & 0xFFFF;
		Noise[J] = Seed >> 8;
	}
}

// Sixteen guards, each in a state named by a name, step through what they see each tick.
function int Guards(int From, int To, int S)
{
	local int Tick, J, Event, Hits;

	if (Noise[0] == 0)
		MakeGuards();
	for (Tick = From; Tick < To; Tick++)
	{
		Hits = 0;
		J = 0;
		while (J < 16)
		{
			Event = Noise[(Tick + J * 17) & 255] & 7;
			switch (GuardStates[J])
			{
				case 'Idle':
					if (Event == 0)
						GuardStates[J] = 'Patrol';
					break;
				case 'Patrol':
					switch (Event)
					{
						case 1:
						case 2:
							GuardStates[J] = 'Chase';
							GuardTimers[J] = 0;
							break;
						case 5:
							GuardStates[J] = 'Idle';
							break;
						default:
							break;
					}
					break;
				case 'Chase':
					GuardTimers[J]++;
					if (Event == 3)
						GuardStates[J] = 'Attack';
					else if (GuardTimers[J] > 20)
						GuardStates[J] = 'Patrol';
					break;
				case 'Attack':
					Hits++;
					if (Event >= 6)
					{
						GuardStates[J] = 'Flee';
						GuardTimers[J] = 5;
					}
					else if (Event == 4)
						GuardStates[J] = 'Chase';
					break;
				case 'Flee':
					GuardTimers[J]--;
					if (GuardTimers[J] <= 0)
						GuardStates[J] = 'Idle';
					break;
			}
			J++;
		}
		S = (S + Hits * 16 + GuardTimers[Tick & 15]) & 0xFFFFFF;
	}
	return S;
}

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
