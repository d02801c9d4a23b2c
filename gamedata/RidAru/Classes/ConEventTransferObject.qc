class ConEventTransferObject expands ConEvent;

var int ObjectName;
var int giveObject;
var int transferCount;
var int fromActor;
var int fromName;
var int toActor;
var int toName;
var int failLabel;
