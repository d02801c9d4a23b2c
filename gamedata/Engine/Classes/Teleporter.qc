class Teleporter expands NavigationPoint;

var() string URL;
var() name ProductRequired;
var() bool bChangesVelocity;
var() bool bChangesYaw;
var() bool bReversesX;
var() bool bReversesY;
var() bool bReversesZ;
var() bool bEnabled;
var() Vector TargetVelocity;
var Actor TriggerActor;
var Actor TriggerActor2;
var float LastFired;
