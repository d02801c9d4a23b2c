/*
 * Brings the audio up to date with one frame of the host. The listener, or the player's view when
 * there is a usable player, decides where sound is heard from; ambient voices are then started
 * and, if no longer due, marked to stop. After that each active voice gets its place, occlusion
 * and Doppler, from which its gains are worked out, and the reverb follows the zone heard from.
 * The hearing location must be settled before the ambient step, whose radius test reads it.
 */
#include "audio/AudioSystem.h"

#include "audio/AmbientEffects.h"
#include "audio/AudioState.h"
#include "audio/LipSync.h"
#include "core/PropertyKind.h"
#include "core/UClass.h"
#include "package/ExportObjects.h"
#include "package/resources/UMusic.h"
#include "package/resources/UPalette.h"
#include "package/resources/USound.h"
#include "package/resources/UTexture.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"
#include "world/zones/ActorRegion.h"
#include "world/actors/ActorState.h"
#include "world/EngineClasses.h"
#include "world/World.h"
#include "world/ScriptStrings.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace hv::audio {

namespace {

namespace A = offsets::Actor;

// Present in the world: not destroyed or being destroyed, and with its script properties.
bool usable(const UObject* object) {
    // The null and property block tests come first because bDeleteMe can only be read from an
    // object that has its properties.
    return object && object->pendingKill == 0 && object->propertyBlock && !scriptBoolAt(*object, A::bDeleteMe);
}

// Gives null both for an empty reference and for an object of another class, so callers need a
// single test.
template <class T> T* objectAt(const UObject& object, uint64_t offset) {
    return dynamic_cast<T*>(scriptValueAt<UObject*>(object, offset));
}

// Byte 0 gives 25 units, 64 gives 1625 and 255 gives 6400; the added 1 keeps the radius above zero
// for the division in computeVoiceParams.
float ambientRadius(const UObject& actor) { return 25.0f * (float(scriptValueAt<uint8_t>(actor, A::SoundRadius)) + 1.0f); }
// Byte 64 is the normal pitch of 1.0, and 128 doubles it.
float ambientPitch(const UObject& actor) { return float(scriptValueAt<uint8_t>(actor, A::SoundPitch)) / 64.0f; }

bool withinRadius(const UObject& actor, const Vector& hearing) {
    const float r = ambientRadius(actor);
    return sizeSquared(actor::location(actor) - hearing) <= r * r;
}

// Colour (red, green, blue) of a palette entry of the actor's skin, when it has a full palette.
std::optional<std::array<uint8_t, 3>> skinColour(const UObject& actor, uint8_t index) {
    auto* skin = objectAt<UTexture>(actor, A::Skin);
    if (!skin)
        return std::nullopt;
    preloadObject(skin);
    const UPalette* palette = skin->palette();
    // With 256 entries present, whatever byte comes in as the index is within range.
    if (!palette || palette->colors.size() < 256)
        return std::nullopt;
    // Red is the lowest byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    const uint32_t c = palette->colors[index];
    return std::array<uint8_t, 3>{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
}

float defaultLifeSpan(const UObject& actor) {
    const UClass* cls = actor.objectClass;
    return cls && cls->defaultObject ? scriptValueAt<float>(*cls->defaultObject, A::LifeSpan) : 0.0f;
}

ZoneReverb zoneReverb(const UObject* zone) {
    ZoneReverb reverb;
    if (!zone || !zone->propertyBlock)
        return reverb;
    namespace Z = offsets::ZoneInfo;
    reverb.reverbZone = scriptBoolAt(*zone, Z::bReverbZone);
    reverb.masterGain = scriptValueAt<uint8_t>(*zone, Z::MasterGain);
    reverb.cutoffHz = scriptValueAt<int32_t>(*zone, Z::CutoffHz);
    reverb.delay = scriptValueAt<std::array<uint8_t, 6>>(*zone, Z::Delay);
    reverb.gain = scriptValueAt<std::array<uint8_t, 6>>(*zone, Z::Gain);
    return reverb;
}

} // namespace

// Kept in the shared record rather than in this object, so shutdown leaves it in place and
// resetAudioState drops it.
void AudioSystem::setRandomSource(std::function<float(uint8_t)> source) {
    audioState().flickerRandom = std::move(source);
}

void AudioSystem::update(const Vector& listenerLocation, const Rotator& listenerRotation, float frameTime,
                         World* world) {
    if (!initialised_)
        return;
    // NaN would pass through clamp unchanged, so it is caught first. A stall of 2.5 seconds counts
    // as 1, and a negative time as 0.
    const float dt = std::isnan(frameTime) ? 0.0f : std::clamp(frameTime, 0.0f, 1.0f);
    // The host's listener stands in for hearing and eyes until a usable player replaces those two
    // below; panning keeps using the host's listener.
    listenerLocation_ = listenerLocation;
    hearingLocation_ = listenerLocation;
    eyeLocation_ = listenerLocation;
    listenerRotation_ = listenerRotation;

    const UObject* zone = nullptr;
    std::unordered_set<const UObject*> actors;
    bool paused = false;
    double time = 0.0;
    if (world) {
        UObject* player = world->player();
        const UClass* playerPawn = engineClasses().playerPawn;
        const bool playerUsable = usable(player);
        const bool isPlayerPawn = playerUsable && actor::isOf(player, playerPawn);
        // The player pawn's song request; its transition is cleared, so the request is taken once.
        if (isPlayerPawn) {
            // Transition 0 means no request. A Song that is null or no UMusic reaches playMusic as
            // null, which stops the music.
            if (const uint8_t transition = scriptValueAt<uint8_t>(*player, offsets::PlayerPawn::Transition)) {
                setScriptValueAt<uint8_t>(*player, offsets::PlayerPawn::Transition, 0);
                playMusic(objectAt<UMusic>(*player, offsets::PlayerPawn::Song),
                          scriptValueAt<uint8_t>(*player, offsets::PlayerPawn::SongSection), transition);
            }
        }
        if (playerUsable) {
            // Hearing and the reverb zone follow the view target, while the eyes used for the
            // occlusion lines stay with the player. An unusable target falls back to the player.
            UObject* viewTarget = isPlayerPawn ? scriptValueAt<UObject*>(*player, offsets::PlayerPawn::ViewTarget) : nullptr;
            const UObject& view = usable(viewTarget) ? *viewTarget : *player;
            hearingLocation_ = actor::location(view);
            eyeLocation_ = actor::location(*player);
            if (actor::isPawn(*player))
                eyeLocation_.z += scriptValueAt<float>(*player, offsets::Pawn::EyeHeight);
            zone = regionAt(view, A::Region).zone;
        }
        for (const UObject* a : world->actors)
            if (a)
                actors.insert(a);
        // A non-empty Pauser string means the game is paused. Without usable level info the game
        // counts as running, at time 0.
        if (UObject* info = world->levelInfo; usable(info)) {
            const ScriptString* pauser = scriptStringAt(*info, offsets::LevelInfo::Pauser);
            paused = pauser && !pauser->empty();
            time = scriptValueAt<float>(*info, offsets::LevelInfo::TimeSeconds);
        }
        if (!paused)
            startAmbientSounds(*world);
    }

    // Held to the end, since voices and reverb are shared with the mixing thread. It is taken only
    // after playMusic and startAmbientSounds, because the latter locks this non-recursive mutex
    // itself.
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.active() || !v.ambient)
            continue;
        UObject* a = v.actor;
        // An actor whose AmbientSound changed has its old voice stopped here; the new sound can
        // start in the next update at the earliest, as startAmbientSounds has already run for this
        // one.
        if (!world || !usable(a) || paused || !withinRadius(*a, hearingLocation_) ||
            scriptValueAt<UObject*>(*a, A::AmbientSound) != v.source) {
            v.stopping = true;
            continue;
        }
        // Gathered anew each frame because the actor's light properties and the time move the
        // level. The palette lookup is handed over as a function, so the skin is loaded only if a
        // colour is asked for.
        AmbientLight light{.soundVolume = scriptValueAt<uint8_t>(*a, A::SoundVolume),
                           .ambientFactor = settings_.ambientFactor,
                           .type = scriptValueAt<uint8_t>(*a, A::LightType),
                           .brightness = scriptValueAt<uint8_t>(*a, A::LightBrightness),
                           .period = scriptValueAt<uint8_t>(*a, A::LightPeriod),
                           .phase = scriptValueAt<uint8_t>(*a, A::LightPhase),
                           .time = time,
                           .lifeSpan = scriptValueAt<float>(*a, A::LifeSpan),
                           .defaultLifeSpan = defaultLifeSpan(*a),
                           .objectIndexByte = uint8_t(a->objectIndex),
                           .random = audioState().flickerRandom,
                           .paletteColour = [a](uint8_t index) { return skinColour(*a, index); }};
        v.volume = ambientLevel(light, audioState().strobe);
        v.radius = ambientRadius(*a);
        v.pitch = ambientPitch(*a);
    }

    const ReverbParams params = settings_.useReverb ? zoneReverbParams(zoneReverb(zone)) : ReverbParams{};
    for (Voice& v : voices_) {
        if (!v.active())
            continue;
        v.lipTime += dt;
        UObject* a = v.actor;
        if (world && usable(a) && actors.count(a)) {
            v.location = actor::location(*a);
            // Occlusion climbs with time while the line from the eyes is blocked and falls back
            // once it is clear, so walls muffle gradually: at 0.1 seconds a frame it takes five
            // updates to reach the limit of 0.5. Speech counts as unblocked and skips the line
            // check.
            if (v.slot == talkSlot || world->fastLineCheck(eyeLocation_, v.location))
                v.occlusion = std::max(v.occlusion - dt, 0.0f);
            else
                v.occlusion = std::min(v.occlusion + dt, 0.5f);
            v.doppler = v.ambient ? dopplerFactor(v.location, hearingLocation_, scriptValueAt<Vector>(*a, A::Velocity),
                                                  settings_.dopplerSpeed)
                                  : 1.0f;
            // Must follow the location, occlusion and Doppler above, which it turns into gains,
            // priority and step.
            computeVoiceParams(v);
            v.awaitingUpdate = false;
            if (v.slot == talkSlot)
                lipSync(v, *a);
        } else {
            // A voice with no usable actor in this world stays where it last was, and any
            // occlusion it had fades out.
            v.occlusion = std::max(v.occlusion - dt, 0.0f);
            v.doppler = 1.0f;
            computeVoiceParams(v);
            v.awaitingUpdate = false;
        }
    }
    if (!(params == reverbParams_)) {
        reverb_.configure(params, sampleRate_);
        reverbParams_ = params;
    }
}

// Gives each usable actor in range one ambient voice. The lock is released before the actor loop
// because startVoice takes it again, and so decoding does not hold up the mixer.
void AudioSystem::startAmbientSounds(World& world) {
    std::unordered_set<const UObject*> sounding;
    {
        std::lock_guard lock(mutex_);
        for (const Voice& v : voices_)
            if (v.active() && v.ambient && v.actor)
                sounding.insert(v.actor);
    }
    for (UObject* a : world.actors) {
        if (!usable(a) || sounding.count(a) || !withinRadius(*a, hearingLocation_))
            continue;
        auto* sound = objectAt<USound>(*a, A::AmbientSound);
        if (!sound)
            continue;
        preloadObject(sound);
        Voice voice;
        voice.sound = decodedSound(sound);
        if (!voice.sound)
            continue;
        voice.source = sound;
        voice.actor = a;
        // A non-zero slot lets startVoice replace what the same actor already plays in slot 4.
        voice.slot = 4;
        voice.location = actor::location(*a);
        voice.positional = true;
        voice.loop = true;
        voice.ambient = true;
        // A starting level only: byte 255 with a factor of 0.5 gives 0.5. The caller's ambient
        // pass sets the level with the light effect in the same update.
        voice.volume = std::max(float(scriptValueAt<uint8_t>(*a, A::SoundVolume)) * settings_.ambientFactor / 255.0f, 0.0f);
        voice.radius = ambientRadius(*a);
        voice.pitch = ambientPitch(*a);
        // Needed before startVoice, which compares the priority worked out here.
        computeVoiceParams(voice);
        // Keeps an actor listed twice from getting two voices.
        sounding.insert(a);
        startVoice(std::move(voice), false);
    }
}

// Writes the mouth shape for a speaking pawn, at most once a call and about every 0.1 seconds of
// the voice's lipTime.
void AudioSystem::lipSync(Voice& voice, UObject& actor) {
    const UClass* pawn = engineClasses().pawn;
    if (!voice.sound || voice.lipTime < voice.nextLipTime || !actor::isOf(&actor, pawn) ||
        !scriptBoolAt(actor, offsets::Pawn::bIsSpeaking))
        return;
    const DecodedSound& sound = *voice.sound;
    uint64_t start = 0, end = 0;
    if (sound.nonWave) {
        // Compressed speech: from where the voice is to the next multiple of 32767 frames.
        start = voice.position;
        // From position 40000 the window runs to 65534.
        end = (voice.position / 32767 + 1) * 32767;
    } else {
        // Other sounds use 0.1 seconds from the elapsed time: at 22050 Hz and lipTime 0.5, frames
        // 11025 to 13230. The range test precedes the cast because converting a double that does
        // not fit is undefined.
        const double first = std::trunc(double(sound.sampleRate) * double(voice.lipTime));
        start = first > 0.0 && first < 1e18 ? uint64_t(first) : 0;
        end = start + uint64_t(double(sound.sampleRate) * 0.1);
    }
    if (ScriptString* phoneme = scriptStringAt(actor, offsets::Pawn::nextPhoneme))
        *phoneme = std::string(1, char(lipSyncPhoneme(sound, start, end, sound.sampleRate)));
    // Steps by a fixed amount instead of jumping to lipTime, so after a long frame the following
    // updates catch up: with lipTime 0.35, a due time of 0.1 becomes 0.2.
    voice.nextLipTime += 0.1f;
}

} // namespace hv::audio
