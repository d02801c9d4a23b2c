class ConEventMoveCamera expands ConEvent;

var int cameraType;
var int cameraPosition;
var int cameraTransition;
var int cameraOffset;
var int Rotation;
var int heightModifier;
var int centerModifier;
var int distanceMultiplier;
var int cameraActor;
var int cameraActorName;
