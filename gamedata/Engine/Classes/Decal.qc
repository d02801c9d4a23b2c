class Decal expands Actor;

var int MultiDecalLevel;
var float LastRenderedTime;
var array<int> SurfList;
