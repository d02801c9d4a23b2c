class ScrollAreaWindow expands Window native;

var int hScaleMgr;
var int vScaleMgr;
var int hScale;
var int vScale;
var int LeftButton;
var int RightButton;
var int UpButton;
var int DownButton;
var int ClipWindow;
var int marginWidth;
var int marginHeight;
var int scrollbarDistance;
var bool bHideScrollbars;
var bool bHLastShow;
var bool bVLastShow;
