class LiftExit expands NavigationPoint;

var name LiftTag;
