// The general fast forms run both ways (support/DifferentialRun.h) on a package of their own, compiled here:
// switches on ints, bytes and names in every loop form, with labels run into, defaults and none; `&&` and
// `||` tests whose right operands have effects; member chains through other objects for reads, compares,
// compound assignment and steps, a None in the middle of a chain, chains from elements by any index;
// elements by any index, out of range and of byte arrays, and indexed by elements in a register machine's
// switch; loops of one statement in every loop form; calls whose arguments are calls, into out parameters
// and optional ones, and into a state's version of a function whose arguments change the state. Each
// function runs with arguments that reach its edges (none, below zero, past the ends).
#include "BuildPaths.h"
#include "support/DifferentialRun.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/calls/ScriptCall.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace hv {
namespace {

namespace fs = std::filesystem;

// Script source of the class the test runs, written to FormsBox.qc and compiled while the test
// runs, so a mistake in it shows as a failed compile command and not as a C++ error. The functions
// the test calls by name with an argument take one int and return an int, since the helpers below
// push one int and read four bytes back. Setup takes nothing. Bump, Tak3, Pick, Mix, Wrap, Turn
// and Stepped are reached through the others. The text must not contain a closing parenthesis
// followed by a double quote, which would end the raw string.
constexpr const char* formsSource = R"(// What the fast forms run over: values, bytes and names in fixed
// arrays, and other boxes to reach through.
class FormsBox expands Object;

var int Values[8];
var byte Bytes[16];
var name Names[4];
var FormsBox Next, Other;
var FormsBox Boxes[4];
var int Health, Calls;
var byte Level;

function Setup()
{
	local int J;

	for (J = 0; J < 8; J++)
		Values[J] = (J * 37) & 15;
	for (J = 0; J < 16; J++)
		Bytes[J] = J * 19;
	Names[0] = 'Idle';
	Names[1] = 'Chase';
	Names[2] = 'Flee';
	Names[3] = 'None';
	Next = new class'FormsBox';
	Next.Next = new class'FormsBox';
	Next.Next.Other = Next;
	Next.Health = 10;
	Next.Next.Health = 20;
	Next.Level = 250;
}

// A test operand with an effect, so that the order and the short circuit show.
function bool Bump(int N)
{
	Calls += N;
	return (Calls & 1) == 0;
}

function int SwitchInt(int N)
{
	local int I, S;

	for (I = 0; I < N; I++)
	{
		switch (I & 7)
		{
			case 0:
				S += 1;
			case 1:
			case 2:
				S += 10;
				break;
			case 5:
				switch (S & 3)
				{
					case 3:
						S += 1000;
						break;
				}
				S += 100;
				break;
			default:
				S *= 3;
				break;
		}
		S = S & 0xFFFFF;
	}
	switch (N)
	{
		case -1:
			return S - 1;
		case 0x7FFFFFFF:
			return S + 7;
		case 0x80000000:
			return S + 8;
	}
	return S;
}

function int SwitchByte(int N)
{
	local int I, S;
	local byte B;

	I = 0;
	while (I < N)
	{
		B = Bytes[I & 15];
		switch (B)
		{
			case 0:
				S++;
				break;
			case 19:
			case 38:
				S += B;
				break;
			case 255:
				S--;
				break;
		}
		switch (Bytes[(I * 3) & 15])
		{
			case 57:
				S += 2;
			default:
				S += 1;
		}
		I++;
	}
	return S;
}

function int SwitchName(int N)
{
	local int I, S;
	local name Now;

	I = 0;
	do
	{
		Now = Names[I & 3];
		switch (Now)
		{
			case 'Idle':
				S += 1;
				break;
			case 'Chase':
				switch (I & 3)
				{
					case 1:
						S += 5;
						break;
					default:
						S += 7;
				}
				break;
			case 'None':
				S += 100;
				break;
			default:
				S += 1000;
		}
		I++;
	} until (I >= N);
	return S;
}

function int AndOr(int N)
{
	local int J, V, S;

	Calls = 0;
	for (J = 0; J < N; J++)
	{
		if (J > 2 && Bump(J))
			S += 1;
		if (J < 2 || Bump(1))
			S += 10;
		if ((J & 1) == 0 && (J & 2) == 0 || Bump(2) && J > 4)
			S += 100;
	}
	V = N;
	J = 7;
	while (J > 0 && Values[J - 1] > V)
		J--;
	while (J < 12 && (Values[J & 7] < 20 || Bump(3)))
		J++;
	return S + J * 1000 + Calls * 100000;
}

function int Chains(int N)
{
	local int I, S;
	local FormsBox B;

	for (I = 0; I < N; I++)
	{
		B = Next;
		if ((I & 3) == 3)
			B = Next.Next;
		if (B.Next.Health > 5)
			B.Next.Health -= 3;
		else
			B.Next.Health += 9;
		B.Next.Other.Health++;
		Next.Next.Other.Next.Level += 3;
		S += B.Next.Other.Health + Next.Next.Other.Next.Level + B.Next.Health;
	}
	return S;
}

// Chains that begin at an element: in range and out of it, through a None at the root and in the middle,
// into an out parameter and as the target and the value of an assignment.
function int ElementChains(int N)
{
	local int I, J, S;

	Next.Other = Next.Next;
	Boxes[0] = Next;
	Boxes[1] = Next.Next;
	Boxes[2] = self;
	// A few rounds: each warns several times, and the warnings printed are capped.
	for (I = 0; I < N && I < 3; I++)
	{
		J = I;
		S += Boxes[J].Next.Health;
		J = I - 2;
		Boxes[J].Next.Other.Health += I;
		J = I + 2;
		S += Boxes[J].Next.Other.Next.Level;
		J = (I + 1) & 3;
		if (Boxes[J].Next.Other.Next.Level > 100)
			S += Mix(I, Boxes[J & 1].Next.Health, S);
		Boxes[I & 3].Next.Other.Calls = Boxes[2].Next.Next.Health;
	}
	return S;
}

function int Elements(int N)
{
	local int I, S;

	for (I = 0; I < 8; I++)
	{
		S += Values[N - I];
		Values[(I + N) & 7] += Values[Values[I] & 7];
		Bytes[I * 3] += 77;
		Bytes[N + I]--;
		if (Values[I + 1] > Bytes[I * 2])
			S++;
		S += Bytes[N * 2 - I];
		Bytes[(I + 5) & 15] = 1;
		Bytes[(I + 6) & 15] = byte(2.75);
		Values[I & 7] = float(I) * 0.5;
	}
	return S;
}

function int Tak3(int X, int Y, int Z)
{
	Calls++;
	if (Y >= X)
		return Z;
	return Tak3(Tak3(X - 1, Y, Z), Tak3(Y - 1, Z, X), Tak3(Z - 1, X, Y));
}

function int Pick(int A, optional int B, optional int C)
{
	return A * 3 + B - C;
}

function int Mix(int A, out int B, int C)
{
	B += A;
	return B ^ C;
}

function int Wrap(int A)
{
	return A + 1;
}

// A call whose arguments change the object's state: the function its name ran is the one of the state before
// them.
function int Turn(int N)
{
	if ((N & 1) == 0)
		GotoState('Turned');
	else
		GotoState('');
	return N + 1;
}

function int Stepped(int A, int B, int C)
{
	Health += A;
	return A * 2 + B - C;
}

state Turned
{
	function int Stepped(int A, int B, int C)
	{
		GotoState('');
		return A - B * C;
	}
}

// Virtual calls whose arguments are calls, elements and members of another object: those into a state's
// version of a function whose arguments change the state, and those whose object is None.
function int StateArguments(int N)
{
	local int I, S;

	GotoState('');
	for (I = 0; I < N; I++)
	{
		S = (S + Stepped(Turn(I), Values[I & 7], Stepped(I, Turn(S), Next.Health))) & 0xFFFFF;
		if ((I & 3) == 3)
			S += Next.Next.Other.Stepped(Wrap(S) & 15, Next.Health, I);
		if (I == 5)
			S += Other.Stepped(Wrap(I), Turn(I), S);
	}
	return S + Health;
}

// Elements by an index of int arithmetic, read inside operators (of instance and local arrays, ints and
// floats) and as values; byte elements compared with ints; constants stored into elements in loops of one statement; division, shifts and
// negation between the statements of a loop, a division by zero among them.
function int IndexTrees(int N)
{
	local int I, J, S, V;
	local int Row[6];
	local float F[4];

	for (I = 0; I < 6; I++)
		Row[I] = I * 5 - N;
	for (I = 0; I < 4; I++)
		F[I] = I * 1.5 - N;
	for (I = 0; I < 8; I++)
		Bytes[I * 2] = 3;
	for (I = 0; I < 5; I++)
		Values[I + 3] = 4;
	for (I = 1; I < 8; I++)
	{
		V = Values[I];
		J = I;
		while (J > 0 && Values[J - 1] > V)
		{
			Values[J] = Values[J - 1];
			J--;
		}
		Values[J] = V;
	}
	for (I = 0; I < 9; I++)
	{
		S += Values[I + N] * 2 - Row[N - I];
		S += Values[(I * 3 + N) & 7] + Row[I / 2] + Row[(N ^ I) | 1];
		S = S / 2 + (S >> 3) - -V;
		if (Values[N * I - 1] + Values[I] > S / (N - 1))
			S++;
		if (F[(I + 1) & 3] - F[I & 3] < F[N - I] * F[I - N])
			S += 3;
		Values[(I + N) & 7] = Values[N - I] + Values[I - 1] - Values[I];
		Row[I & 3] = Row[(I + 1) & 3] + Values[I + 2];
		J = I + N;
		if (Bytes[J] > Values[I & 7] || Bytes[I] == 3)
			S += 7;
	}
	Health = 7;
	return S + J + Values[N & 7] + Row[N & 3];
}

// `&&` and `||` conditions on elements in every loop form and in `if`, their indices past either end; elements
// stored by an index of int arithmetic (ints, floats, bytes and names, local and instance arrays), past the
// ends too.
function int AndOrElements(int N)
{
	local int I, J, V, S;
	local int Row[6];
	local float F[5];
	local name Kept;

	for (I = 0; I < 6; I++)
		Row[I] = (I * 7 + N) & 15;
	for (I = 0; I < 5; I++)
		F[I] = I * 0.5 - N;
	for (I = 1; I < 6; I++)
	{
		V = Row[I];
		J = I;
		while (J > 0 && Row[J - 1] < V)
		{
			Row[J] = Row[J - 1];
			J--;
		}
		Row[J] = V;
	}
	for (I = 0; I < 4 && F[I + N] < 2.0; I++)
		F[I + 1] = F[I] + 0.25;
	I = 0;
	do
	{
		Bytes[I + 1] = Bytes[I] + 3;
		Kept = Names[(I + N) & 3];
		Names[(I + N) & 3] = Names[(I + 1) & 3];
		Names[(I + 1) & 3] = Kept;
		I++;
	} until (I >= 15 || Bytes[I + N] == 0 && I > 2);
	if (Values[N] > 3 || Values[N - 1] < 2)
		S++;
	if (Row[N + 2] == Row[2] && F[N - 1] != 0.5)
		S += 2;
	I = 8;
	while (I > 0 && Values[I - 9] != 100 || I > 6)
	{
		Values[I - 1] = Values[I - 2] + I;
		Row[I - N] = Row[I + 1 - N] - 1;
		I--;
	}
	I = 0;
	while (I < 5 && (Values[N & 7] > 1000 || Values[N - 3] < 0))
	{
		Values[N - 3] += 10;
		I++;
	}
	if (F[4] < 1.0)
		S += 5;
	S += Row[0] + Row[5] * 3 + Bytes[15] + Values[0];
	if (Names[0] == 'Chase' || Names[1] == 'Idle' && Names[N] == 'Flee')
		S += 1000;
	return S;
}

// `&&` and `||` conditions whose natives the test changes in place, each in a loop of bounded rounds.
function int AndOrNatives(int N)
{
	local int I, S;

	for (I = 0; I < 8; I++)
	{
		if (I > N && Values[I] > 3)
			S += 1;
		if (I < N || Values[I - 1] < 5)
			S += 10;
	}
	I = 0;
	do
		I++;
	until (I > 6 || I > N && Values[I] > 3);
	return S + I * 1000;
}

// A little register machine: a switch on a byte local in a do ... until loop, whose statements read and
// change int elements indexed by byte elements by an index of int arithmetic (`Regs[Bytes[PC + 1]]`), as
// targets of assignments and steps, as operands and as tests; ints indexed by ints and by constants; an index
// past the end of the inner array and of the outer one.
function int Registers(int N)
{
	local int PC, S, Steps;
	local byte Op;
	local int Regs[4];

	for (PC = 0; PC < 16; PC++)
		Bytes[PC] = (PC * 7 + N) & 7;
	Bytes[9] = 6;
	Regs[1] = N;
	PC = 0;
	do
	{
		Op = Bytes[PC & 15];
		switch (Op)
		{
			case 0:
				Regs[Bytes[PC + 1] & 3] = Bytes[PC + 2];
				PC += 3;
				break;
			case 1:
				Regs[Bytes[(PC + 1) & 15]] += Regs[Bytes[(PC + 2) & 15] & 3];
				PC += 3;
				break;
			case 2:
				Regs[Bytes[(PC + 1) & 15] & 3] += Bytes[(PC + 2) & 15];
				PC += 3;
				break;
			case 3:
				Regs[Bytes[(PC + 1) & 15] & 3] = Regs[Bytes[(PC + 1) & 15] & 3] & 0xFFFF;
				Regs[Bytes[PC & 15] & 3]++;
				PC += 2;
				break;
			case 4:
				Regs[Bytes[(PC + 1) & 15] & 3] -= 1;
				PC += 2;
				break;
			case 5:
				if (Regs[Bytes[(PC + 1) & 15] & 3] != 0)
					PC = Bytes[(PC + 2) & 15] + Steps;
				else
					PC += 3;
				break;
			case 6:
				S += Values[Values[PC & 7]] + Values[3] - Regs[Bytes[PC - 30]];
				Values[Values[(PC + 1) & 7] & 7] += Op;
				PC++;
				break;
			default:
				S = S ^ Regs[Steps & 3];
				PC++;
		}
		Steps++;
	} until (Op == 7 || Steps >= N);
	return S + Regs[0] + Regs[1] * 3 + Regs[2] * 5 + Regs[3] * 7 + PC * 11;
}

// Loops of one statement in every loop form, the body of each of another kind: trees and constants stored
// into elements (past the array's end and below it), element steps, steps of the loop's own counter, calls;
// tests of floats and of operators. Trees of elements by an int local, of local and instance arrays, past
// both ends.
function int BodyLoops(int N)
{
	local int I, J, S;
	local float F;
	local float G[4];

	for (I = 0; I < N; I++)
		Bytes[I] = I * 3;
	I = 0;
	while (I < N)
	{
		Values[I & 7] += I;
		I++;
	}
	I = N;
	do
	{
		S += Bytes[I & 15];
		I -= 2;
	} until (I <= 0);
	for (I = 0; I < N - 1; I += 3)
		S = Wrap(S);
	for (F = 0.5; F < N; F += 1.5)
		S++;
	for (I = N; I > -2; I--)
		Values[I] = 5;
	for (I = 0; I < N; I++)
		I += 2;
	do
	{
		S += Values[I & 7] * 2;
	} until (++I >= N);
	for (I = 0; I < 4; I++)
		G[I] = I * 0.75 - N;
	J = N & 3;
	for (I = -1; I < 6; I++)
		F = F + G[I] * G[J] - G[J] / 4.0;
	J = N & 7;
	for (I = -1; I < 9; I++)
		S = S + Values[I] * Values[J];
	return S + I * 1000 + int(F);
}

// Loops of a few statements: trees into float locals with a test that ends the body, an `if` with an `else`
// and a `switch` inside the body, calls, byte elements read and stored past both ends of local and instance
// arrays, a None reached in the body, a return from it. Constants stored into local elements of bytes and
// floats, past both ends.
function int BodyRuns(int N)
{
	local int I, J, S, Near;
	local float DX, DY, D;
	local float PX[8];
	local byte B[6];

	for (I = 0; I < 8; I++)
	{
		PX[I] = I * 1.5 - N;
		B[I] = I * 41 + N;
	}
	for (I = N - 3; I < 4; I++)
		B[I] = 7;
	for (I = N; I < 20; I += 3)
		Bytes[I] = 200;
	for (I = 0; I < 7; I++)
		for (J = I + 1; J < 8; J++)
		{
			DX = PX[I] - PX[J];
			DY = PX[J] * 0.5 - DX;
			D = DX * DX + DY * DY;
			if (D < N * 2.0)
				Near++;
		}
	for (I = -2; I < 18; I++)
	{
		if (Bytes[I] > 100 || B[I & 7] == 0)
			S += Bytes[I];
		else
			S -= Values[I & 7];
		switch (I & 3)
		{
			case 0:
				S += 2;
				break;
			case 1:
				S -= 1;
			default:
				S = S ^ 5;
		}
		Bytes[I] = S;
		S = S & 0xFFFF;
	}
	I = 0;
	while (I < N)
	{
		S += Wrap(I) + B[I];
		Values[I & 7] = S;
		I++;
	}
	for (I = 0; I < N; I++)
	{
		S += Boxes[I & 3].Health + Next.Next.Health;
		S = S ^ I;
		if (S > 40000)
			return S;
	}
	for (I = N; I > -3; I--)
		PX[I] = 0.25;
	for (I = 0; I < 8; I++)
		S += int(PX[I] * 4) + B[I];
	return S + Near * 1000 + I;
}

// Calls whose arguments are calls: in order, into out parameters, with optional arguments left out.
function int CallArguments(int N)
{
	local int S, T;

	Calls = 0;
	T = N;
	S = Tak3(N & 7, Wrap(N) & 3, Pick(N));
	S += Pick(Wrap(N), Pick(N, T), Wrap(Wrap(T)));
	S += Mix(Wrap(S), T, Pick(Mix(N, T, S), Calls));
	S += Pick(Tak3(3, 2, Wrap(N)), Values[N & 7], Pick(Mix(T, S, N)));
	return S + T * 7 + Calls * 1000;
}
)";

// The stages work on one object and follow one another: compile and load the package, compare both
// ways over the arguments, look for the warnings, then change natives and a case label between
// runs. A stage that changes a native or a byte of code puts it back before the next one starts,
// since later stages compare against the unchanged behaviour.
TEST(FastFormsBothWays, EveryFormRunsTheSameBothWays) {
    test::FakeHome home;
    test::TempDir dir;
    // The compile command gets this small tree, with a copy of Core.q in it, and initRuntime later
    // starts from the same tree, which is how loadPackage comes to find Forms.
    const fs::path tree = dir.path() / "tree";
    fs::create_directories(tree / "System");
    fs::copy_file(fs::path(HV_GAME_DATA_TREE) / "System" / "Core.q", tree / "System" / "Core.q");
    // The command is given the source directory and the word Forms, so the directory name here,
    // the last argument of the command and the name passed to loadPackage have to agree.
    const fs::path classes = dir.path() / "source" / "Forms" / "Classes";
    fs::create_directories(classes);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // command reads the file. A named stream would have to be closed first.
    std::ofstream(classes / "FormsBox.qc") << formsSource;
    const std::string log = (dir.path() / "compile.log").string();
    // The paths are in single quotes for the shell, and XDG_DATA_HOME is set for the child process
    // alone. HV_GAMEDATA_COMPILE is joined to its neighbours as a string literal, so it must
    // expand to one. Standard output is redirected first and standard error joined to it after, so
    // that both land in the log.
    const std::string command = "XDG_DATA_HOME='" + (dir.path() / "data").string() + "' '" HV_GAMEDATA_COMPILE "' '" +
                                tree.string() + "' '" + (dir.path() / "source").string() + "' Forms > '" + log +
                                "' 2>&1";
    // An assertion and not an expectation, because nothing below can run without the package. The
    // log is read only when the command fails, as the streamed message is not evaluated on
    // success.
    ASSERT_EQ(std::system(command.c_str()), 0) << test::readFile(log);

    // Declared outside the block, because the capture of stderr ends with the block while the
    // object is needed to the end of the test.
    UObject* box = nullptr;
    {
        test::StderrCapture quiet;
        initRuntime(tree);
        ASSERT_NE(loadPackage(Name("Forms")), nullptr);
        // The cast gives null both when nothing is found and when what is found is not a class, so
        // the one assertion after it covers both.
        auto* cls = dynamic_cast<UClass*>(loadObject("Forms.FormsBox", nullptr));
        ASSERT_NE(cls, nullptr);
        box = newObject(cls, cls->outer, Name("FormsBox0"), 0);
        ASSERT_NE(box, nullptr);
        // Setup leaves Values as 0, 5, 10, 15, 4, 9, 14, 3, for example 3 * 37 = 111 and 111 & 15
        // = 15. It links box to a first new object through Next, that one to a second through
        // Next, and the second back to the first through Other. Next of the second object and
        // Other of box stay None, and these are the ends the chains run into.
        vm::ScriptCall setup;
        UFunction* setupFunction = vm::findFunction(box, Name("Setup"), false);
        ASSERT_NE(setupFunction, nullptr);
        setup.prepareFunction(box, setupFunction);
        setup.invoke();
    }
    // One comparer serves the whole test, so the later stages call it again on functions it has
    // already run, after a native or a byte of their code has changed.
    test::DifferentialRun run;
    // Runs one function with one int through the comparer and records a failure if the two ways
    // differ. It is an expectation, so the remaining names and arguments still run after a
    // difference. Dereferencing the difference in the message is valid because the message is
    // evaluated only on failure, when there is one.
    const auto both = [&](UFunction* function, int32_t argument) {
        vm::resetTickCounters();
        // The argument is pushed by a callback on the call object that the comparer hands over, so
        // the test does not prepare or invoke anything itself here.
        const auto difference = run.call(box, function, [&](vm::ScriptCall& call) { call.pushInt(argument); });
        EXPECT_FALSE(difference) << function->name.str() << "(" << argument << "): " << test::describe(*difference);
    };
    // The numbers sit around the array sizes: 8 is the first index past Values, 9 and 21 lie
    // further out, and -1 and -9 lie below it. In SwitchInt, -1 and INT_MIN also pick the labels
    // -1 and 0x80000000 of the last switch.
    const int32_t arguments[] = {0, 1, 3, 8, 9, 21, -1, -9, INT_MAX, INT_MIN};
    for (const char* name :
         {"SwitchInt", "SwitchByte", "SwitchName", "AndOr", "Chains", "ElementChains", "Elements", "IndexTrees",
          "AndOrElements", "AndOrNatives", "Registers", "CallArguments", "StateArguments", "BodyLoops",
          "BodyRuns"}) {
        UFunction* function = vm::findFunction(box, Name(name), false);
        // The later stages look these names up again without a check of their own and rely on this
        // assertion having stopped the test if one was missing.
        ASSERT_NE(function, nullptr) << name;
        // The loops over the argument run a bounded count of rounds.
        const bool loops = std::string(name) != "Elements" && std::string(name) != "IndexTrees" &&
                           std::string(name) != "AndOrElements" && std::string(name) != "CallArguments";
        for (const int32_t argument : arguments)
            both(function, loops ? std::min(argument, 40) : argument);
    }

    // The runs met a None in the middle of a chain and indices out of range, each with its warning. The count
    // of warnings printed is put back first: the process stops printing them past its limit, which the runs
    // before (and other tests in the same process) may have reached.
    {
        // Reset before the capture begins, and again in the next block, because the functions here
        // may use up the limit themselves.
        vm::setPrintedWarningCount(0);
        test::StderrCapture warnings;
        // These are plain calls, not comparisons, as only the printed text matters. The seven runs
        // share one capture, so the checks below show that at least one of them gave each warning,
        // not that each did.
        for (const char* name :
             {"Chains", "ElementChains", "Elements", "IndexTrees", "Registers", "BodyLoops", "BodyRuns"}) {
            vm::resetTickCounters();
            vm::ScriptCall call;
            call.prepareFunction(box, vm::findFunction(box, Name(name), false));
            // With 9, Chains takes B = Next.Next in the rounds I = 3 and I = 7, and B.Next is None
            // there. Elements reads Values[9 - 0] and Values[9 - 1] in its first two rounds, both
            // past the last index 7.
            call.pushInt(9);
            call.invoke();
        }
        EXPECT_NE(warnings.text().find("accessed None"), std::string::npos) << warnings.text();
        EXPECT_NE(warnings.text().find("array index out of bounds"), std::string::npos) << warnings.text();
    }
    {
        vm::setPrintedWarningCount(0);
        test::StderrCapture warnings;
        vm::resetTickCounters();
        vm::ScriptCall call;
        call.prepareFunction(box, vm::findFunction(box, Name("IndexTrees"), false));
        // With 1, the divisor N - 1 in the test inside the main loop of IndexTrees is 0. The 9
        // used above makes it 8, so that block could not have shown this warning from the same
        // expression.
        call.pushInt(1);
        call.invoke();
        EXPECT_NE(warnings.text().find("divide by zero"), std::string::npos) << warnings.text();
    }

    // The natives of an index (`*`, `+`) and of a division changed in place between runs (re-registered as `+`,
    // `-` and `*`): both ways run the new ones, and the value changes.
    UFunction* indexTrees = vm::findFunction(box, Name("IndexTrees"), false);
    // Registers stands beside IndexTrees because its addition computes the inner index of a nested
    // element, as in Regs[Bytes[PC + 1]], so a changed native has to take effect inside that form
    // as well.
    UFunction* registers = vm::findFunction(box, Name("Registers"), false);
    // Each from the state Setup leaves.
    const auto value = [&](UFunction* function, int32_t argument) {
        // Gives the result of one plain run, for comparing before and after a change. Setup runs
        // first because both functions store into Values and Bytes, and a second run on what the
        // first left could differ without any change. Setup does not reset Health, Calls or Boxes.
        // That is enough here, as neither function reads them, but a function that does would need
        // more.
        vm::resetTickCounters();
        vm::ScriptCall setup;
        setup.prepareFunction(box, vm::findFunction(box, Name("Setup"), false));
        // Setup runs under the changed natives as well. With the first row of the table below, J *
        // 37 adds instead of multiplying, so Values[1] becomes 38 & 15 = 6 instead of 5, and the
        // function then starts from other values too.
        setup.invoke();
        vm::ScriptCall call;
        call.prepareFunction(box, function);
        call.pushInt(argument);
        call.invoke();
        int32_t result = 0;
        // The result is copied as raw bytes into an int, so the function must return an int, and
        // the copy has to be made while the call object still exists.
        std::memcpy(&result, call.returnValue(), sizeof result);
        return result;
    };
    // One row: the function to run, its argument, the number of the native to replace, and the
    // number of the native whose handler takes its place. In the first row `*` runs the handler of
    // `+`, so Row[2] = 2 * 5 - 3 starts as 2 + 5 - 3 = 4 and not as 7.
    struct Change {
        UFunction* function;
        int32_t argument;
        int32_t changed;
        int32_t by;
    };
    for (const Change& change :
         {Change{indexTrees, 3, 144, 146}, Change{indexTrees, 3, 145, 144}, Change{indexTrees, 3, 147, 146},
          Change{registers, 40, 146, 147}}) {
        // Failures in a round carry the function and the replaced number, which the shared helpers
        // could not tell by themselves.
        SCOPED_TRACE(change.function->name.str() + " " + std::to_string(change.changed));
        const int32_t before = value(change.function, change.argument);
        // The handler must be copied out before the next line overwrites its entry, since this
        // copy is what restores it.
        const NativeFunction kept = vmGlobals().natives[change.changed];
        registerNative(change.changed, vmGlobals().natives[change.by]);
        both(change.function, change.argument);
        // Needed beside the comparison: if both ways went on running the old handler, they would
        // still agree, and only an unchanged value would show it.
        EXPECT_NE(value(change.function, change.argument), before);
        // Rows read their replacement from the same table, so each must find the original handlers
        // there. The checks above are expectations for this reason too: an assertion would leave
        // the function before the handler is back, and other tests in the process would run with
        // the changed one.
        registerNative(change.changed, kept);
    }

    // The natives of `&&` and `||` swapped in place between runs: both ways run the new ones, and the value
    // changes.
    UFunction* andOrNatives = vm::findFunction(box, Name("AndOrNatives"), false);
    ASSERT_NE(andOrNatives, nullptr);
    // Setup is not needed here: AndOrNatives reads Values and its own locals and stores into no
    // member, so repeated calls give the same result as long as the natives are the same.
    const auto andOrValue = [&] {
        vm::ScriptCall call;
        call.prepareFunction(box, andOrNatives);
        call.pushInt(3);
        call.invoke();
        int32_t result = 0;
        std::memcpy(&result, call.returnValue(), sizeof result);
        return result;
    };
    {
        const int32_t before = andOrValue();
        both(andOrNatives, 3);
        // Both handlers are saved before either is registered. Reading the second after the first
        // change would work for one order of the lines and give two equal handlers for the other.
        const NativeFunction andNative = vmGlobals().natives[130];
        const NativeFunction orNative = vmGlobals().natives[132];
        // The loops still end while swapped. The last test, I > 6 || I > N && Values[I] > 3, then
        // acts as I > 6 && (I > N || Values[I] > 3), which with N = 3 first holds at I = 7.
        // Unswapped, the loop ends somewhere from 4 to 7.
        registerNative(130, orNative);
        registerNative(132, andNative);
        both(andOrNatives, 3);
        EXPECT_NE(andOrValue(), before);
        registerNative(130, andNative);
        registerNative(132, orNative);
        // Compared once more with the handlers back, so that a handler remembered from the swapped
        // runs would show as a wrong value in the next line.
        both(andOrNatives, 3);
        EXPECT_EQ(andOrValue(), before);
    }

    // A case label changed in place between runs (`case 5` becomes `case 6`): the switch picks by the new one.
    UFunction* switchInt = vm::findFunction(box, Name("SwitchInt"), false);
    // Zero means not found. It cannot be a real result, as a match lies at least four bytes into
    // the code.
    size_t label = 0;
    // Walks the code byte by byte, not by instruction, and stops at the first match: a case token,
    // two bytes that are not looked at, the token of an int constant in one byte, and the value 5.
    // The bound keeps the fifth byte inside the code.
    for (size_t i = 0; i + 4 < switchInt->code.size() && !label; ++i) {
        if (switchInt->code[i] == token::Case && switchInt->code[i + 3] == token::IntConstantByte &&
            switchInt->code[i + 4] == 5)
            label = i + 4;
    }
    // Without this stop, a label of zero would make the loop below overwrite the first byte of the
    // function.
    ASSERT_NE(label, 0u);
    int32_t before = 0;
    int32_t after = 0;
    // The first pass runs with the label 5 and writes 6 at its end, so the second pass runs with
    // 6; its own write changes nothing more. With 5, S goes from 279 to 1379 in round I = 5 (279 &
    // 3 is 3, so 1000 and 100 are added). With 6 that round takes the default and gives 837.
    for (int32_t* value : {&before, &after}) {
        both(switchInt, 30);
        vm::ScriptCall call;
        call.prepareFunction(box, switchInt);
        call.pushInt(30);
        call.invoke();
        std::memcpy(value, call.returnValue(), sizeof *value);
        // The byte is written in place, so the address and size of the code stay as they were, and
        // neither can tell a run that the label has changed.
        switchInt->code[label] = 6;
    }
    // Put back before the check, so the function is whole again whatever the check finds.
    switchInt->code[label] = 5;
    EXPECT_NE(before, after);
}

} // namespace
} // namespace hv
