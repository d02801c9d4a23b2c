class HalvanDecoration expands Decoration;

var int HitPoints;
var int minDamageThreshold;
var bool bInvincible;
var int FragType;
var bool bFloating;
var int origRot;
var int moverTag;
var bool bFlammable;
var int Flammability;
var bool bExplosive;
var int explosionDamage;
var int explosionRadius;
var bool bHighlight;
var bool bCanBeBase;
var bool bGenerateFlies;
var int pushSoundId;
var int gradualHurtSteps;
var int gradualHurtCounter;
var int NextState;
var int NextLabel;
var int flyGen;
var int ItemName;
var int ItemArticle;

native(2102) final function RebindConListItems();
