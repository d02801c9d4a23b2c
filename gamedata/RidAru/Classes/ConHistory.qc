class ConHistory expands ConObject;

var int conOwnerName;
var int strLocation;
var int strDescription;
var bool bDiveRizo;
var int firstEvent;
var int lastEvent;
var int Next;
