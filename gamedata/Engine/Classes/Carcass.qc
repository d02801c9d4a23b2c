class Carcass expands Decoration;

var bool bPlayerCarcass;
var int flies;
var int rats;
var bool bReducedHeight;
var bool bDecorative;
var bool bSlidingCarcass;
var int CumulativeDamage;
var int PlayerOwner;
var int Bugs;
