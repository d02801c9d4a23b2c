class FractalTexture expands Texture native;

var int UMask;
var int VMask;
var byte LightOutput;
var byte SoundOutput;
var byte GlobalPhase;
var byte DrawPhase;
var byte AuxPhase;
