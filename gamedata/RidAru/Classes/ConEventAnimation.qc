class ConEventAnimation expands ConEvent;

var Actor eventOwner;
var string eventOwnerName;
var name Sequence;
var bool bFinishAnim;
var bool bLoopAnim;
