class ParticleIterator expands Object;

var int Particles;
var int nextFreeParticle;
var int proxy;
var bool bOwnerUsesGravity;
var bool bOwnerScales;
var bool bOwnerFades;
var int OwnerZoneGravity;
var int OwnerRiseRate;
var int OwnerLifeSpan;
var int OwnerDrawScale;
