class WaterTexture expands FractalTexture;

var byte DropType;
var byte WaveAmp;
var byte FX_Frequency;
var byte FX_Phase;
var byte FX_Amplitude;
var byte FX_Speed;
var byte FX_Radius;
var byte FX_Size;
var byte FX_Depth;
var byte FX_Time;
var int NumDrops;
var byte Drops[2048];
var int SourceFields;
var byte RenderTable[1028];
var byte WaterTable[1536];
var byte WaterParity;
var byte OldWaveAmp;
