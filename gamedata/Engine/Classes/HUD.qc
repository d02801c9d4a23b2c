class HUD expands Actor;

var int HudMode;
var int Crosshair;
var int MainMenuType;
var int HUDConfigWindowType;
var int WhiteColor;
var int MainMenu;
var int HUDMutator;
var int PlayerOwner;
