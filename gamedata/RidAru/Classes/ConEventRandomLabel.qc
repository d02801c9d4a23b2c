class ConEventRandomLabel expands ConEvent native;

var int labels;
var bool bCycleEvents;
var bool bCycleOnce;
var bool bCycleRandom;
var int cycleIndex;
var bool bLabelsCycled;
