class ConEventTrade expands ConEvent;

var int eventOwner;
var int eventOwnerName;
