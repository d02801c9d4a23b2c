class Light expands Actor;

// A placed light is a plain white steady light that the static light build takes: steady type, static,
// fully desaturated, a quarter of full brightness, reaching (32 + 1) × 25 = 825 units.
defaultproperties
{
	bStatic=True
	bNoDelete=True
	LightType=1
	LightBrightness=64
	LightSaturation=255
	LightRadius=32
}
