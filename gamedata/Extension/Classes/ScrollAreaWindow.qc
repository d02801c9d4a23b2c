class ScrollAreaWindow expands Window native;

var Window hScaleMgr;
var Window vScaleMgr;
var Window hScale;
var Window vScale;
var Window LeftButton;
var Window RightButton;
var Window UpButton;
var Window DownButton;
var Window ClipWindow;
var float marginWidth;
var float marginHeight;
var float scrollbarDistance;
var bool bHideScrollbars;
var bool bHLastShow;
var bool bVLastShow;
