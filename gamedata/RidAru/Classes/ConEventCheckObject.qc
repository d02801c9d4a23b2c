class ConEventCheckObject expands ConEvent;

var string ObjectName;
var class checkObject;
var string failLabel;
