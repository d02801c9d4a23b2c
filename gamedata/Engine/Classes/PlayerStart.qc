class PlayerStart expands NavigationPoint;
