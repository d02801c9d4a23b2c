// The script side of the peer workloads: each entry point runs one chunk of its workload, from From to
// To, and returns the running check value S, so that the caller can enter it again where the runaway
// limit would stop one long run.
class PeerWork expands Object;

var PeerMover Movers[1000];
var PeerShape Shapes[1000];
var int Values[1024];
var float Weights[64];
var PeerStates Switcher;

function int Add(int A, int B)
{
	return A + B;
}

function int One(int X)
{
	return X + 1;
}

function int Fib(int N)
{
	if (N < 2)
		return N;
	return Fib(N - 1) + Fib(N - 2);
}

// One Fib(32) per step: its 7 million tests stay below the runaway limit.
function int Fibs(int From, int To, int S)
{
	local int I;

	for (I = From; I < To; ++I)
		S += Fib(32);
	return S;
}

function int Bare(int From, int To, int S)
{
	local int I;

	for (I = From; I < To; ++I)
	{
	}
	return S;
}

function int Loop(int From, int To, int S)
{
	local int I;

	for (I = From; I < To; ++I)
		S = Add(S, I % 7);
	return S;
}

function int Calls(int From, int To, int S)
{
	local int I;

	for (I = From; I < To; ++I)
		S = One(S);
	return S;
}

// Movers: J at (J, 0, 0) with a small whole velocity, so that every sum stays exact in single precision.
function MakeMovers()
{
	local int J;

	for (J = 0; J < 1000; J++)
	{
		Movers[J] = new class'PeerMover';
		Movers[J].Location.X = J;
		Movers[J].Velocity.X = (J & 7) - 3;
		Movers[J].Velocity.Y = (J & 3) - 2;
		Movers[J].Velocity.Z = (J & 15) - 7;
	}
}

// Returns the check value of the movers after the ticks.
function int Fields(int From, int To, int S)
{
	local int Tick, J;

	if (Movers[0] == None)
		MakeMovers();
	for (Tick = From; Tick < To; Tick++)
		for (J = 0; J < 1000; J++)
			Movers[J].Advance(0.5);
	return FieldsCheck();
}

function int FieldsCheck()
{
	local int J, S;

	for (J = 0; J < 1000; J++)
		S += int(Movers[J].Location.X + Movers[J].Location.Y + Movers[J].Location.Z) + int(Movers[J].Speed);
	return S;
}

function MakeShapes()
{
	local int J;

	for (J = 0; J < 1000; J++)
	{
		if ((J & 3) == 0)
			Shapes[J] = new class'PeerSquare';
		else if ((J & 3) == 1)
			Shapes[J] = new class'PeerCircle';
		else if ((J & 3) == 2)
			Shapes[J] = new class'PeerTriangle';
		else
			Shapes[J] = new class'PeerStar';
		Shapes[J].Size = J & 31;
	}
}

function int Virtual(int From, int To, int S)
{
	local int Pass, J;

	if (Shapes[0] == None)
		MakeShapes();
	for (Pass = From; Pass < To; Pass++)
		for (J = 0; J < 1000; J++)
			S = Shapes[J].Measure(S);
	return S;
}

function int Arrays(int From, int To, int S)
{
	local int Round, I, J, Sum, Target;

	for (Round = From; Round < To; Round++)
	{
		for (I = 0; I < 1024; I++)
			Values[I] = (I * 7 + Round) & 1023;
		Sum = 0;
		for (I = 0; I < 1024; I++)
			Sum += Values[I];
		Target = (Round * 3) & 1023;
		for (I = 0; I < 1024; I++)
			if (Values[I] == Target)
				break;
		for (J = 0; J < 64; J++)
			Weights[J] += float(Values[J] & 15);
		S = (S + Sum + I + int(Weights[Round & 63])) & 0xFFFFFF;
	}
	return S;
}

function int Strings(int From, int To, int S)
{
	local int Round, I;
	local string T, U;

	for (Round = From; Round < To; Round++)
	{
		T = "";
		for (I = 0; I < 16; I++)
			T = T $ Mid("abcdefghijklmnop", (Round + I) & 7, 3 + (I & 3)) $ I $ ",";
		U = Caps(T);
		S += Len(T) + InStr(T, "hij") + InStr(U, "DEF" $ (Round & 15));
		if (Mid(T, 4, 8) < Mid(U, 4, 8))
			S += 1;
		if (Mid(U, 0, 3) == "ABC")
			S += 2;
		if (T > "c")
			S += 4;
		S = S & 0xFFFFFF;
	}
	return S;
}

function int States(int From, int To, int S)
{
	local int I;

	if (Switcher == None)
		Switcher = new class'PeerStates';
	for (I = From; I < To; I++)
		S = Switcher.Step(S, I);
	return S;
}

// Rotators stepped, compared and read: R is the step's multiple of D at every step.
function int Turns(int From, int To, int S)
{
	local int I;
	local rotator R, D;

	D.Pitch = 3;
	D.Yaw = -5;
	D.Roll = 7;
	R.Pitch = 3 * From;
	R.Yaw = -5 * From;
	R.Roll = 7 * From;
	for (I = From; I < To; I++)
	{
		R += D;
		if (R - D + D == R)
			S += 1;
		if (R != D)
			S += 2;
		S = (S + R.Yaw + R.Roll) & 0xFFFFFF;
	}
	return S;
}
