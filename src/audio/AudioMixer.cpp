/*
 * Renders one block of interleaved stereo floats by adding up the voices, the reverb and the
 * music. Each voice is resampled from 16-bit PCM straight into the output and, with separate
 * gains, into a send buffer that the reverb then processes for all voices together. Voices carry
 * their position and fraction from one block to the next and are flagged when they end, to be
 * removed after the voice pass.
 */
#include "audio/AudioSystem.h"

#include <algorithm>

namespace hv::audio {

void AudioSystem::mix(float* out, uint64_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    // The buffer only grows; a shorter block clears and uses just its first 2 * frames values.
    if (sendBuffer_.size() < 2 * frames)
        sendBuffer_.resize(2 * frames, 0.0f);
    std::fill(sendBuffer_.begin(), sendBuffer_.begin() + std::ptrdiff_t(2 * frames), 0.0f);
    for (Voice& voice : voices_)
        mixVoice(voice, out, sendBuffer_.data(), frames);
    if (reverb_.enabled())
        reverb_.process(sendBuffer_.data(), out, frames);
    // Removal waits until here because the loop above holds references into voices_, which erasing
    // would invalidate.
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
    mixMusic(out, frames);
    // The limit comes last so that it covers the sum, music included.
    for (uint64_t i = 0; i < 2 * frames; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioSystem::mixVoice(Voice& voice, float* out, float* send, uint64_t frames) {
    // A new voice waits for the listener update; stopped before it, it is never heard.
    if (voice.finished || (voice.awaitingUpdate && !voice.stopping))
        return;
    const DecodedSound& sound = *voice.sound;
    const uint64_t channels = sound.channels;
    // Fewer samples than channels means not even one whole frame.
    if (channels == 0 || sound.pcm16.size() < channels || voice.stopping) {
        voice.finished = true;
        return;
    }
    const uint64_t total = sound.pcm16.size() / channels;
    // Loop points of the file loop even when the voice's own flag is off.
    const bool loop = voice.loop || sound.hasLoop;
    const uint64_t loopStart = sound.hasLoop ? sound.loopStart : 0;
    const uint64_t loopEnd = sound.hasLoop ? sound.loopEnd : total;
    // Together with the 2^-15 applied per sample, a gain of 32768 is unity: sample 32767 then
    // comes out at about 0.9999.
    const float gl = float(voice.gainLeft) * 0x1p-30f, gr = float(voice.gainRight) * 0x1p-30f;
    const float sl = float(voice.sendLeft) * 0x1p-30f, sr = float(voice.sendRight) * 0x1p-30f;
    // The step is 16.16 fixed point: 0x18000 advances 1.5 frames per output frame. The mask drops
    // the lowest fraction bit.
    const uint64_t stepInt = voice.step >> 16;
    const uint32_t stepFrac = voice.step & 0xFFFE;
    const int16_t* pcm = sound.pcm16.data();
    for (uint64_t i = 0; i < frames; ++i) {
        // The modulo handles steps longer than the loop: with a loop of 100 to 400, position 1002
        // becomes 102. An empty loop is skipped, which avoids a modulo by 0, and the voice then
        // ends at the last frame.
        if (loop && voice.position >= loopEnd && loopEnd > loopStart)
            voice.position = (voice.position - loopStart) % (loopEnd - loopStart) + loopStart;
        if (voice.position >= total) {
            voice.finished = true;
            return;
        }
        const uint64_t here = voice.position;
        const uint64_t next = here + 1 >= total ? here : here + 1;
        // A 15-bit weight keeps the interpolation within int32: the two weights add up to 32767,
        // and 32767 * 32768 is below 2^31.
        const int32_t w = int32_t(voice.fraction >> 1);
        const auto at = [&](uint64_t frame, uint64_t channel) { return int32_t(pcm[frame * channels + channel]); };
        const float left = float((32767 - w) * at(here, 0) + w * at(next, 0));
        const float right = channels == 1 ? left : float((32767 - w) * at(here, 1) + w * at(next, 1));
        out[2 * i] += (gl * left) * 0x1p-15f;
        out[2 * i + 1] += (gr * right) * 0x1p-15f;
        send[2 * i] += (sl * left) * 0x1p-15f;
        send[2 * i + 1] += (sr * right) * 0x1p-15f;
        voice.fraction += stepFrac;
        // Carries whole frames out of the fraction: 0xC000 + 0x8000 = 0x14000 moves one frame on
        // and leaves 0x4000.
        voice.position += stepInt + (voice.fraction >> 16);
        voice.fraction &= 0xFFFF;
    }
}

} // namespace hv::audio
