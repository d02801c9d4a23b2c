// The player the game logs in when the map URL and the user configuration name no other.
class RKHollisMale expands HalvanPlayer;
