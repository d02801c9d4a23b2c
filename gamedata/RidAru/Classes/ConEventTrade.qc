class ConEventTrade expands ConEvent;

var Actor eventOwner;
var string eventOwnerName;
