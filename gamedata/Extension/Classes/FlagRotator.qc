class FlagRotator expands Flag;

var Rotator rotatorValue;
