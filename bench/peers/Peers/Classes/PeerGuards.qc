// The guards workload: a state machine of states named by names, stepped by a switch on the name with a
// switch on an int inside, in a while loop.
// Its entry point runs one chunk of the workload, as those of PeerWork do.
class PeerGuards expands Object;

var name GuardStates[16];
var int GuardTimers[16];
var byte Noise[256];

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
