class WarpZoneMarker expands NavigationPoint;

var WarpZoneInfo markedWarpZone;
