class Scout expands Pawn;

// The pawn the navigation builder measures links with; it must be free to move.
defaultproperties
{
	bMovable=True
	CollisionRadius=52.000000
	CollisionHeight=50.000000
}
