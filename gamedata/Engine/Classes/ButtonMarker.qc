class ButtonMarker expands NavigationPoint;
