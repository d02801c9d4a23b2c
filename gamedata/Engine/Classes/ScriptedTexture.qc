class ScriptedTexture expands Texture;

var Actor NotifyActor;
var Texture SourceTexture;
var int Junk1;
var int Junk2;
var int Junk3;
var float LocalTime;
