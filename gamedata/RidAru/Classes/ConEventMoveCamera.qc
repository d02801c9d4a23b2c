class ConEventMoveCamera expands ConEvent;

var byte cameraType;
var byte cameraPosition;
var byte cameraTransition;
var Vector cameraOffset;
var Rotator Rotation;
var float heightModifier;
var float centerModifier;
var float distanceMultiplier;
var Actor cameraActor;
var string cameraActorName;
