class TabGroupWindow expands Window native;

var int rowMajorWindowList;
var int colMajorWindowList;
var bool bSizeParentToChildren;
var bool bSizeChildrenToParent;
var int tabGroupIndex;
var int firstAbsX;
var int firstAbsY;
