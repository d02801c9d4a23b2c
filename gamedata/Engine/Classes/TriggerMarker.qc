class TriggerMarker expands NavigationPoint;
