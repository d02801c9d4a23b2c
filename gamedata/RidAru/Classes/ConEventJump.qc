class ConEventJump expands ConEvent;

var string jumpLabel;
var Conversation jumpCon;
var int conID;
