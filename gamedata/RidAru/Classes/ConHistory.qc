class ConHistory expands ConObject;

var string conOwnerName;
var string strLocation;
var string strDescription;
var bool bDiveRizo;
var ConHistoryEvent firstEvent;
var ConHistoryEvent lastEvent;
var ConHistory Next;
