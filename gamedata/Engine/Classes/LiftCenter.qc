class LiftCenter expands NavigationPoint;

var name LiftTag;
