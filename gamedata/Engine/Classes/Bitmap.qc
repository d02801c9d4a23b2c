class Bitmap expands Object native;

var byte Format;
var Object Palette;
var byte UBits;
var byte VBits;
var int USize;
var int VSize;
var int UClamp;
var int VClamp;
var Color MipZero;
var Color MaxColor;
var int InternalTime[2];
