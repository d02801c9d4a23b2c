class ConEventTransferObject expands ConEvent;

var string ObjectName;
var class giveObject;
var int transferCount;
var Actor fromActor;
var string fromName;
var Actor toActor;
var string toName;
var string failLabel;
