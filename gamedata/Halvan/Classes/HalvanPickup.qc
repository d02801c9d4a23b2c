class HalvanPickup expands Pickup;

var bool bBreakable;
var int FragType;
var int maxCopies;
var int CountLabel;
var string msgTooMany;
