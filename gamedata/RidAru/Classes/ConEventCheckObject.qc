class ConEventCheckObject expands ConEvent;

var int ObjectName;
var int checkObject;
var int failLabel;
