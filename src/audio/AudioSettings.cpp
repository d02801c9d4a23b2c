/*
 * Reads the audio keys of the ini section that the engine settings name and converts their text
 * with small forgiving parsers. Text that does not parse never raises an error: it becomes 0,
 * false or, for the channel count, 1. Only the channel count is held to a range here; the other
 * numbers pass on as written.
 */
#include "audio/AudioSettings.h"

#include "core/IniFile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace hv::audio {

namespace {

const char* skipSpaces(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

} // namespace

// "100" gives 64, while "-3" and text without digits give 1. The cut to 32 bits comes before the
// limits, so "4294967298" gives 2.
int64_t effectsChannelsValue(const char* text) {
    const char* p = skipSpaces(text);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Saturating at 64 bits, as the C library's reading does; the count is then cut to 32.
    uint64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const uint64_t digit = uint64_t(*p - '0');
        // Testing before multiplying keeps the product from overflowing, and once saturated the
        // value stays so. Its low 32 bits then read as -1, or 0 when negative, so a huge number
        // ends as 1 channel, not 64.
        magnitude = magnitude > (uint64_t(INT64_MAX) - digit) / 10 ? uint64_t(INT64_MAX) + (negative ? 1 : 0)
                                                                    : magnitude * 10 + digit;
    }
    const uint64_t bits = negative ? 0 - magnitude : magnitude;
    const int64_t channels = int32_t(uint32_t(bits));
    return channels > 64 ? 64 : channels <= 0 ? 1 : channels;
}

float settingNumber(const char* text) {
    const char* p = skipSpaces(text);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // from_chars would also accept "inf", "nan" and a minus sign of its own; this test makes
    // those, and "--5", give 0.
    if (!((*p >= '0' && *p <= '9') || *p == '.'))
        return 0.0f;
    double value = 0.0;
    const auto [end, error] = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: a negative exponent means the latter.
        const char* exponent = std::strpbrk(p, "eE");
        // from_chars leaves value untouched when out of range, so the result is chosen here:
        // "1e-400" gives 0 and "1e400" infinity. An exponent letter beyond the parsed number is
        // ignored.
        value = exponent && exponent < end && exponent[1] == '-' ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc()) {
        return 0.0f;
    }
    return float(negative ? -value : value);
}

bool settingFlag(const char* text) { return *text == 'T' || *text == 't' || *text == '1'; }

void readAudioSettings(const IniFile& ini, AudioSettings& settings) {
    const std::string section = ini.get("Engine.Engine", "AudioDevice").value_or("Nimbrel.NimbrelAudioSubsystem");
    if (const auto v = ini.get(section, "EffectsChannels"))
        settings.effectsChannels = effectsChannelsValue(v->c_str());
    if (const auto v = ini.get(section, "AmbientFactor"))
        settings.ambientFactor = settingNumber(v->c_str());
    // May be 0 or negative; dopplerFactor holds its result to 0.5..2 whatever is set.
    if (const auto v = ini.get(section, "DopplerSpeed"))
        settings.dopplerSpeed = settingNumber(v->c_str());
    if (const auto v = ini.get(section, "UseReverb"))
        settings.useReverb = settingFlag(v->c_str());
    if (const auto v = ini.get(section, "UseDigitalMusic"))
        settings.useDigitalMusic = settingFlag(v->c_str());
    if (const auto v = ini.get(section, "Latency"))
        settings.latency = settingNumber(v->c_str());
}

} // namespace hv::audio
