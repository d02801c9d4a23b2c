class ZoneInfo expands Info;

var() name ZoneTag;
var() Vector ZoneGravity;
var() Vector ZoneVelocity;
var() float ZoneGroundFriction;
var() float ZoneFluidFriction;
var() float ZoneTerminalVelocity;
var() name ZonePlayerEvent;
var int ZonePlayerCount;
var int NumCarcasses;
var() int DamagePerSec;
var() name DamageType;
var() string DamageString;
var() string ZoneName;
var() int locationid;
var() int MaxCarcasses;
var(Sound) Object EntrySound;
var(Sound) Object ExitSound;
var() class EntryActor;
var() class ExitActor;
var SkyZoneInfo SkyZone;
var() bool bWaterZone;
var() bool bFogZone;
var() bool bKillZone;
var() bool bNeutralZone;
var() bool bGravityZone;
var() bool bPainZone;
var() bool bDestructive;
var() bool bNoInventory;
var() bool bMoveProjectiles;
var() bool bBounceVelocity;
var(Lighting) byte AmbientBrightness;
var(Lighting) byte AmbientHue;
var(Lighting) byte AmbientSaturation;
var(Lighting) Color FogColor;
var(Lighting) float FogDistance;
var() Texture EnvironmentMap;
var() float TexUPanSpeed;
var() float TexVPanSpeed;
var() Vector ViewFlash;
var() Vector ViewFog;
var(Sound) bool bReverbZone;
var(Sound) bool bRaytraceReverb;
// Units per second. Reverb delays are whole milliseconds up to 255, so echoes stay unsaturated out to about
// 2000 units at the default.
var(Sound) float SpeedOfSound;
var(Sound) byte MasterGain;
var(Sound) int CutoffHz;
var(Sound) byte Delay[6];
var(Sound) byte Gain[6];
var(Lighting) Texture LensFlare[12];
var(Lighting) float LensFlareOffset[12];
var(Lighting) float LensFlareScale[12];
var byte MinLightCount;
var byte MaxLightCount;
var int MinLightingPolyCount;
var int MaxLightingPolyCount;

// The values the world also takes where no zone is known: gravity straight down, ground and fluid friction,
// and the speed a fall cannot pass. LevelInfo, the zone of space no ZoneInfo claims, has them too.
defaultproperties
{
	ZoneGravity=(Z=-950.000000)
	ZoneGroundFriction=8.000000
	ZoneFluidFriction=1.200000
	ZoneTerminalVelocity=2500.000000
	SpeedOfSound=8000.000000
}
