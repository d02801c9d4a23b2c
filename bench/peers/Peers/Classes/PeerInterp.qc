// The interpreter workload: a little register machine's program run by a switch on its instruction bytes
// inside a do ... until loop.
// Its entry point runs one chunk of the workload, as those of PeerWork do.
class PeerInterp expands Object;

// Its instructions.
const OP_Halt = 0;
const OP_Set = 1;
const OP_Add = 2;
const OP_AddConst = 3;
const OP_Mask = 4;
const OP_Dec = 5;
const OP_JumpIfNotZero = 6;

var byte Code[32];
var int Regs[4];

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
