// The root of every script class: the built-in properties the object system writes through, the
// structs that engine code reads, and the operators and intrinsic functions, all native.
class Object native;

// Written by the object system (in this order) whenever an object's identity changes.
var native const editconst name Name;
var native const editconst class Class;
var native const editconst Object Outer;
var native const int ObjectFlags;

struct Vector
{
	var() float X, Y, Z;
};

struct Plane
{
	var() float X, Y, Z, W;
};

struct Rotator
{
	var() int Pitch, Yaw, Roll;
};

struct Coords
{
	var() Vector Origin, XAxis, YAxis, ZAxis;
};

struct Scale
{
	var() Vector Scale;
	var() float SheerRate;
	var() byte SheerAxis;
};

struct Color
{
	var() byte R, G, B, A;
};

struct PointRegion
{
	var Object Zone;
	var int iLeaf;
	var byte ZoneNumber;
};

// Bool operators.
native(129) static final preoperator bool ! (bool A);
native(242) static final operator(24) bool == (bool A, bool B);
native(243) static final operator(26) bool != (bool A, bool B);
native(130) static final operator(30) bool && (bool A, skip bool B);
native(131) static final operator(30) bool ^^ (bool A, bool B);
native(132) static final operator(32) bool || (bool A, skip bool B);

// Byte operators.
native(133) static final operator(34) byte *= (out byte A, byte B);
native(134) static final operator(34) byte /= (out byte A, byte B);
native(135) static final operator(34) byte += (out byte A, byte B);
native(136) static final operator(34) byte -= (out byte A, byte B);
native(137) static final preoperator byte ++ (out byte A);
native(138) static final preoperator byte -- (out byte A);
native(139) static final postoperator byte ++ (out byte A);
native(140) static final postoperator byte -- (out byte A);

// Int operators and functions.
native(141) static final preoperator int ~ (int A);
native(143) static final preoperator int - (int A);
native(144) static final operator(16) int * (int A, int B);
native(145) static final operator(16) int / (int A, int B);
native(146) static final operator(20) int + (int A, int B);
native(147) static final operator(20) int - (int A, int B);
native(148) static final operator(22) int << (int A, int B);
native(149) static final operator(22) int >> (int A, int B);
native(196) static final operator(22) int >>> (int A, int B);
native(150) static final operator(24) bool < (int A, int B);
native(151) static final operator(24) bool > (int A, int B);
native(152) static final operator(24) bool <= (int A, int B);
native(153) static final operator(24) bool >= (int A, int B);
native(154) static final operator(24) bool == (int A, int B);
native(155) static final operator(26) bool != (int A, int B);
native(156) static final operator(28) int & (int A, int B);
native(157) static final operator(28) int ^ (int A, int B);
native(158) static final operator(28) int | (int A, int B);
native(159) static final operator(34) int *= (out int A, float B);
native(160) static final operator(34) int /= (out int A, float B);
native(161) static final operator(34) int += (out int A, int B);
native(162) static final operator(34) int -= (out int A, int B);
native(163) static final preoperator int ++ (out int A);
native(164) static final preoperator int -- (out int A);
native(165) static final postoperator int ++ (out int A);
native(166) static final postoperator int -- (out int A);
native(167) static final function int Rand(int Max);
native(249) static final function int Min(int A, int B);
native(250) static final function int Max(int A, int B);
native(251) static final function int Clamp(int V, int A, int B);

// Float operators and functions.
native(169) static final preoperator float - (float A);
native(170) static final operator(12) float ** (float A, float B);
native(171) static final operator(16) float * (float A, float B);
native(172) static final operator(16) float / (float A, float B);
native(173) static final operator(18) float % (float A, float B);
native(174) static final operator(20) float + (float A, float B);
native(175) static final operator(20) float - (float A, float B);
native(176) static final operator(24) bool < (float A, float B);
native(177) static final operator(24) bool > (float A, float B);
native(178) static final operator(24) bool <= (float A, float B);
native(179) static final operator(24) bool >= (float A, float B);
native(180) static final operator(24) bool == (float A, float B);
native(210) static final operator(24) bool ~= (float A, float B);
native(181) static final operator(26) bool != (float A, float B);
native(182) static final operator(34) float *= (out float A, float B);
native(183) static final operator(34) float /= (out float A, float B);
native(184) static final operator(34) float += (out float A, float B);
native(185) static final operator(34) float -= (out float A, float B);
native(186) static final function float Abs(float A);
native(187) static final function float Sin(float A);
native(188) static final function float Cos(float A);
native(189) static final function float Tan(float A);
native(190) static final function float Atan(float A);
native(191) static final function float Exp(float A);
native(192) static final function float Loge(float A);
native(193) static final function float Sqrt(float A);
native(194) static final function float Square(float A);
native(195) static final function float FRand();
native(244) static final function float FMin(float A, float B);
native(245) static final function float FMax(float A, float B);
native(246) static final function float FClamp(float V, float A, float B);
native(247) static final function float Lerp(float Alpha, float A, float B);
native(248) static final function float Smerp(float Alpha, float A, float B);

// Vector operators and functions.
native(211) static final preoperator Vector - (Vector A);
native(212) static final operator(16) Vector * (Vector A, float B);
native(213) static final operator(16) Vector * (float A, Vector B);
native(296) static final operator(16) Vector * (Vector A, Vector B);
native(214) static final operator(16) Vector / (Vector A, float B);
native(215) static final operator(20) Vector + (Vector A, Vector B);
native(216) static final operator(20) Vector - (Vector A, Vector B);
native(275) static final operator(22) Vector << (Vector A, Rotator B);
native(276) static final operator(22) Vector >> (Vector A, Rotator B);
native(217) static final operator(24) bool == (Vector A, Vector B);
native(218) static final operator(26) bool != (Vector A, Vector B);
native(219) static final operator(16) float Dot (Vector A, Vector B);
native(220) static final operator(16) Vector Cross (Vector A, Vector B);
native(221) static final operator(34) Vector *= (out Vector A, float B);
native(297) static final operator(34) Vector *= (out Vector A, Vector B);
native(222) static final operator(34) Vector /= (out Vector A, float B);
native(223) static final operator(34) Vector += (out Vector A, Vector B);
native(224) static final operator(34) Vector -= (out Vector A, Vector B);
native(225) static final function float VSize(Vector A);
native(226) static final function Vector Normal(Vector A);
native(227) static final function Invert(out Vector X, out Vector Y, out Vector Z);
native(252) static final function Vector VRand();
native(300) static final function Vector MirrorVectorByNormal(Vector Vect, Vector Normal);
native static final function Rotator Normalize(Rotator Rot);
native static final function Rotator OrthoRotation(Vector X, Vector Y, Vector Z);

// Rotator operators and functions.
native(142) static final operator(24) bool == (Rotator A, Rotator B);
native(203) static final operator(26) bool != (Rotator A, Rotator B);
native(287) static final operator(16) Rotator * (Rotator A, float B);
native(288) static final operator(16) Rotator * (float A, Rotator B);
native(289) static final operator(16) Rotator / (Rotator A, float B);
native(290) static final operator(34) Rotator *= (out Rotator A, float B);
native(291) static final operator(34) Rotator /= (out Rotator A, float B);
native(316) static final operator(20) Rotator + (Rotator A, Rotator B);
native(317) static final operator(20) Rotator - (Rotator A, Rotator B);
native(318) static final operator(34) Rotator += (out Rotator A, Rotator B);
native(319) static final operator(34) Rotator -= (out Rotator A, Rotator B);
native(229) static final function GetAxes(Rotator A, out Vector X, out Vector Y, out Vector Z);
native(230) static final function GetUnAxes(Rotator A, out Vector X, out Vector Y, out Vector Z);
native(320) static final function Rotator RotRand(optional bool bRoll);

// String operators and functions.
native(112) static final operator(40) string $ (coerce string A, coerce string B);
native(168) static final operator(40) string @ (coerce string A, coerce string B);
native(115) static final operator(24) bool < (string A, string B);
native(116) static final operator(24) bool > (string A, string B);
native(120) static final operator(24) bool <= (string A, string B);
native(121) static final operator(24) bool >= (string A, string B);
native(122) static final operator(24) bool == (string A, string B);
native(123) static final operator(26) bool != (string A, string B);
native(124) static final operator(24) bool ~= (string A, string B);
native(125) static final function int Len(coerce string S);
native(126) static final function int InStr(coerce string S, coerce string T);
native(127) static final function string Mid(coerce string S, int I, optional int J);
native(128) static final function string Left(coerce string S, int I);
native(234) static final function string Right(coerce string S, int I);
native(235) static final function string Caps(coerce string S);
native(236) static final function string Chr(int I);
native(237) static final function int Asc(string S);
native(231) static final function Log(coerce string S, optional name Tag);
native(232) static final function Warn(coerce string S);

// Name and object comparisons.
native(254) static final operator(24) bool == (name A, name B);
native(255) static final operator(26) bool != (name A, name B);
native(114) static final operator(24) bool == (Object A, Object B);
native(119) static final operator(26) bool != (Object A, Object B);

// States and probes.
native(113) final function GotoState(optional name NewState, optional name Label);
native(281) final function bool IsInState(name TestState);
native(284) final function name GetStateName();
native(117) final function Enable(name ProbeFunc);
native(118) final function Disable(name ProbeFunc);

// Classes, objects and properties.
native(303) final function bool IsA(name ClassName);
native(258) static final function bool ClassIsChildOf(class TestClass, class ParentClass);
native(751) static final function int ObjectIndexHint(Object Other);
native static final function name GetEnum(Object E, int I);
native final function string GetPropertyText(string PropName);
native final function SetPropertyText(string PropName, string PropValue);
native static final function Object DynamicLoadObject(string ObjectName, class ObjectClass, optional bool MayFail);
native(1001) final iterator function AllObjects(class BaseClass, out Object Obj);

// Configuration and localisation.
native(536) final function SaveConfig();
native static final function StaticSaveConfig();
native static final function ResetConfig();
native static final function string GetConfig(string Section, string Key);
native static final function string Localize(string SectionName, string KeyName, string PackageName);

// Timing.
native(1005) static final function Clock(out int Time);
native(1006) static final function UnClock(out int Time);
native(1007) static final function float MicrosecondsToSeconds(int Microseconds);

// Accepted and ignored.
native(4000) static final function StubNote(string Section, string Key, int Value);
native(4001) static final function StubMark(string Text);
native(4002) static final function StubPair(string Section, string Key);
native(4003) static final function string StubText(string Text);
