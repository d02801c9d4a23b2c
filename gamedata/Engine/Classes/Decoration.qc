class Decoration expands Actor;

var() int EffectWhenDestroyed;
var() bool bPushable;
var() bool bOnlyTriggerable;
var() bool bSplash;
var() bool bBobbing;
var bool bWasCarried;
var() int PushSound;
var int numLandings;
var() int contents;
var() int content2;
var() int content3;
var() int EndPushSound;
var bool bPushSoundPlaying;
var int BaseEyeHeight;
