class WetTexture expands WaterTexture;

var Texture SourceTexture;
var Texture OldSourceTex;
var int LocalSourceBitmap;
