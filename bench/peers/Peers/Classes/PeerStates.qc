// The object of the states workload: each state has its own Step and switches to the other now and then.
class PeerStates expands Object;

function int Step(int S, int I)
{
	GotoState('Even');
	return S;
}

state Even
{
	function int Step(int S, int I)
	{
		if ((I & 3) == 3)
			GotoState('Odd');
		return S + 1;
	}
}

state Odd
{
	function int Step(int S, int I)
	{
		if ((I & 3) == 1)
			GotoState('Even');
		return (S + 2) & 0xFFFFFF;
	}
}
