class FlagBase expands ExtensionObject native;

var Flag hashTable[64];
var int defaultFlagExpiration;

// Setters: the flag of the value's type, made when missing unless bAdd is false; a new flag without an
// expiration of its own takes defaultFlagExpiration. True when the value was stored.
native(1100) final function bool SetBool(name FlagName, bool bValue, optional bool bAdd, optional int Expiration);
native(1101) final function bool SetByte(name FlagName, byte byteValue, optional bool bAdd, optional int Expiration);
native(1102) final function bool SetInt(name FlagName, int intValue, optional bool bAdd, optional int Expiration);
native(1103) final function bool SetFloat(name FlagName, float floatValue, optional bool bAdd, optional int Expiration);
native(1104) final function bool SetName(name FlagName, name nameValue, optional bool bAdd, optional int Expiration);
native(1105) final function bool SetVector(name FlagName, Vector vectorValue, optional bool bAdd, optional int Expiration);
native(1106) final function bool SetRotator(name FlagName, Rotator rotatorValue, optional bool bAdd, optional int Expiration);

// Getters: the value of the flag of that name and type, zero when there is none.
native(1110) final function bool GetBool(name FlagName);
native(1111) final function byte GetByte(name FlagName);
native(1112) final function int GetInt(name FlagName);
native(1113) final function float GetFloat(name FlagName);
native(1114) final function name GetName(name FlagName);
native(1115) final function Vector GetVector(name FlagName);
native(1116) final function Rotator GetRotator(name FlagName);

// A flag is its name and its type (0 Bool, 1 Byte, 2 Int, 3 Float, 4 Name, 5 Vector, 6 Rotator).
native(1120) final function bool CheckFlag(name FlagName, byte FlagType);
native(1121) final function bool DeleteFlag(name FlagName, byte FlagType);
native(1122) final function SetExpiration(name FlagName, byte FlagType, int Expiration);
native(1123) final function int GetExpiration(name FlagName, byte FlagType);
native(1124) final function DeleteExpiredFlags(int Value);
native(1125) final function SetDefaultExpiration(int Value);

// Iterators over the flags, bucket by bucket, newest first within a bucket.
native(1126) final function int CreateIterator(optional byte FlagType);
native(1127) final function bool GetNextFlagName(int Iterator, out name FlagName);
native(1128) final function bool GetNextFlag(int Iterator, out name FlagName, out byte FlagType);
native(1129) final function DestroyIterator(int Iterator);
native(1130) final function DeleteAllFlags();
