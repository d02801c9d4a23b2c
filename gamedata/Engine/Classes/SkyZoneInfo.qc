class SkyZoneInfo expands ZoneInfo;
