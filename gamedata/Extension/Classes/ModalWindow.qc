class ModalWindow expands TabGroupWindow native;

var int focusMode;
var int preferredFocus;
var int tabGroupWindowList;
var int acceleratorTable;
var bool bDirtyAccelerators;
