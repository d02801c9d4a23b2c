class ConEventJump expands ConEvent;

var int jumpLabel;
var int jumpCon;
var int conID;
