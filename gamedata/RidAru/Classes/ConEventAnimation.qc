class ConEventAnimation expands ConEvent;

var int eventOwner;
var int eventOwnerName;
var int Sequence;
var bool bFinishAnim;
var bool bLoopAnim;
