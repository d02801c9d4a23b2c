class WaveTexture expands WaterTexture;

var byte BumpMapLight;
var byte BumpMapAngle;
var byte PhongRange;
var byte PhongSize;
