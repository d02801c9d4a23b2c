class Player expands Object;

var int vfOut;
var int vfExec;
var PlayerPawn Actor;
var Console Console;
var bool bWindowsMouseAvailable;
var bool bShowWindowsMouse;
var bool bSuspendPrecaching;
var float WindowsMouseX;
var float WindowsMouseY;
var int CurrentNetSpeed;
var int ConfiguredInternetSpeed;
var int ConfiguredLanSpeed;
var float StaticUpdateInterval;
var float DynamicUpdateInterval;
var byte SelectedCursor;
