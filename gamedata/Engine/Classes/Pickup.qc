class Pickup expands Inventory;

var int Inv;
var int NumCopies;
var bool bCanHaveMultipleCopies;
var bool bCanActivate;
var int ExpireMessage;
var bool bAutoActivate;
