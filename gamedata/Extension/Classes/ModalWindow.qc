class ModalWindow expands TabGroupWindow native;

var byte focusMode;
var Window preferredFocus;
var int tabGroupWindowList;
var int acceleratorTable;
var bool bDirtyAccelerators;
