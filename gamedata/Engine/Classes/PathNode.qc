class PathNode expands NavigationPoint;
