// The loop workloads again in other loop shapes: the comparison, the step and the loop form vary, the
// work and the check value do not.
class PeerLoops expands PeerWork;

// Bare: post-increment and <=.
function int BareLe(int From, int To, int S)
{
	local int I, Last;

	Last = To - 1;
	for (I = From; I <= Last; I++)
	{
	}
	return S;
}

// Loop: post-increment and <=.
function int LoopLe(int From, int To, int S)
{
	local int I, Last;

	Last = To - 1;
	for (I = From; I <= Last; I++)
		S = Add(S, I % 7);
	return S;
}

// Calls: post-increment and <=.
function int CallsLe(int From, int To, int S)
{
	local int I, Last;

	Last = To - 1;
	for (I = From; I <= Last; I++)
		S = One(S);
	return S;
}

// Bare: counting down with >=.
function int BareDown(int From, int To, int S)
{
	local int I;

	for (I = To - 1; I >= From; I--)
	{
	}
	return S;
}

// Loop: counting down with >=.
function int LoopDown(int From, int To, int S)
{
	local int I;

	for (I = To - 1; I >= From; I--)
		S = Add(S, I % 7);
	return S;
}

// Calls: counting down with >=.
function int CallsDown(int From, int To, int S)
{
	local int I;

	for (I = To - 1; I >= From; I--)
		S = One(S);
	return S;
}

// Bare: != and += by a constant.
function int BareNe(int From, int To, int S)
{
	local int I;

	for (I = From; I != To; I += 1)
	{
	}
	return S;
}

// Loop: != and += by a constant.
function int LoopNe(int From, int To, int S)
{
	local int I;

	for (I = From; I != To; I += 1)
		S = Add(S, I % 7);
	return S;
}

// Calls: != and += by a constant.
function int CallsNe(int From, int To, int S)
{
	local int I;

	for (I = From; I != To; I += 1)
		S = One(S);
	return S;
}

// Bare: while and += by a local.
function int BareWhile(int From, int To, int S)
{
	local int I, Step;

	Step = 1;
	I = From;
	while (I < To)
	{
		I += Step;
	}
	return S;
}

// Loop: while and += by a local.
function int LoopWhile(int From, int To, int S)
{
	local int I, Step;

	Step = 1;
	I = From;
	while (I < To)
	{
		S = Add(S, I % 7);
		I += Step;
	}
	return S;
}

// Calls: while and += by a local.
function int CallsWhile(int From, int To, int S)
{
	local int I, Step;

	Step = 1;
	I = From;
	while (I < To)
	{
		S = One(S);
		I += Step;
	}
	return S;
}

// Bare: do ... until and post-increment.
function int BareUntil(int From, int To, int S)
{
	local int I;

	I = From;
	do
	{
		I++;
	} until (I >= To);
	return S;
}

// Loop: do ... until and post-increment.
function int LoopUntil(int From, int To, int S)
{
	local int I;

	I = From;
	do
	{
		S = Add(S, I % 7);
		I++;
	} until (I >= To);
	return S;
}

// Calls: do ... until and post-increment.
function int CallsUntil(int From, int To, int S)
{
	local int I;

	I = From;
	do
	{
		S = One(S);
		I++;
	} until (I >= To);
	return S;
}

// Bare: a float counter, < and += 1.0. It counts from 0: past 2 to the 24th a float no longer steps by 1.
function int BareFloat(int From, int To, int S)
{
	local float F;
	local int Count;

	Count = To - From;
	for (F = 0; F < Count; F += 1.0)
	{
	}
	return S;
}

// Loop: a float counter, < and += 1.0.
function int LoopFloat(int From, int To, int S)
{
	local float F;
	local int I;

	for (F = From; F < To; F += 1.0)
	{
		I = F;
		S = Add(S, I % 7);
	}
	return S;
}

// Calls: a float counter, < and += 1.0.
function int CallsFloat(int From, int To, int S)
{
	local float F;

	for (F = From; F < To; F += 1.0)
		S = One(S);
	return S;
}

// Bare: counting down with > and -= by a local.
function int BareGt(int From, int To, int S)
{
	local int I, Step, Last;

	Step = 1;
	Last = From - 1;
	for (I = To - 1; I > Last; I -= Step)
	{
	}
	return S;
}

// Loop: counting down with > and -= by a local.
function int LoopGt(int From, int To, int S)
{
	local int I, Step, Last;

	Step = 1;
	Last = From - 1;
	for (I = To - 1; I > Last; I -= Step)
		S = Add(S, I % 7);
	return S;
}

// Calls: counting down with > and -= by a local.
function int CallsGt(int From, int To, int S)
{
	local int I, Step, Last;

	Step = 1;
	Last = From - 1;
	for (I = To - 1; I > Last; I -= Step)
		S = One(S);
	return S;
}
