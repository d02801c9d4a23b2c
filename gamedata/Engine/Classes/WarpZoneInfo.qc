class WarpZoneInfo expands ZoneInfo;

var string OtherSideURL;
var name ThisTag;
var bool bNoTeleFrag;
var int iWarpZone;
var Coords WarpCoords;
var WarpZoneInfo OtherSideActor;
var Object OtherSideLevel;
var string Destinations[8];
var int numDestinations;
