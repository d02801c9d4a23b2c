class Effects expands Actor;

var int EffectSound1;
var int EffectSound2;
var bool bOnlyTriggerable;
