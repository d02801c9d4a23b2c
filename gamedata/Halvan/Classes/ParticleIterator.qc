class ParticleIterator expands Object;

struct ParticleData
{
	var bool bActive;
	var float LifeSpan;
	var Vector initVel;
	var Vector Velocity;
	var float DrawScale;
	var float ScaleGlow;
	var Vector Location;
};

var ParticleData Particles[64];
var int nextFreeParticle;
var Actor proxy;
var bool bOwnerUsesGravity;
var bool bOwnerScales;
var bool bOwnerFades;
var Vector OwnerZoneGravity;
var float OwnerRiseRate;
var float OwnerLifeSpan;
var float OwnerDrawScale;

native(3017) final function UpdateParticles(float DeltaTime);
