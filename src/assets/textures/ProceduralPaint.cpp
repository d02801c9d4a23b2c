// Placing and removing the sparks of fire textures and the drops of water textures by hand.
#include "assets/textures/ProceduralPaint.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/resources/UFireTexture.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace hv {

namespace {

namespace fire = offsets::FireTexture;
namespace water = offsets::WaterTexture;
namespace fractal = offsets::FractalTexture;

// The most sparks the fire simulation keeps, and the most drops the water simulation reads.
constexpr int32_t maxSparks = 8192;
constexpr int32_t maxDrops = 256;
// This must equal the size of the 8-byte array that addDrop and eraseDrops move as one record.
constexpr uint64_t dropBytes = 8;

// One sequence is shared by all textures and tools. The fixed start makes it repeat from run to
// run for the same series of calls.
uint32_t randomState = 625341585u;

uint8_t byteAt(const UObject& texture, uint64_t offset) {
    return scriptValueAt<uint8_t>(texture, offset);
}

// The value wraps modulo 256, which callers use for running phases: 250 + 10 is stored as 4.
void setByte(UObject& texture, uint64_t offset, int value) {
    setScriptValueAt(texture, offset, static_cast<uint8_t>(value));
}

// The stored number is not relied on as a size: a negative count reads as 0 and one above the
// limit as the limit, so 9000 sparks read as 8192.
int32_t countAt(const UObject& texture, uint64_t offset, int32_t most) {
    return std::clamp(scriptValueAt<int32_t>(texture, offset), 0, most);
}

int32_t sparkCount(const UFireTexture& texture) {
    return countAt(texture, fire::NumSparks, maxSparks);
}

const UProperty* classProperty(const UObject& texture, const char* name) {
    return texture.objectClass ? texture.objectClass->findProperty(Name(name)) : nullptr;
}

// How many drop records the Drops array holds inside the texture's block, at most 256.
int32_t dropCapacity(const UObject& texture) {
    // The offset is compared with the block size first, since the unsigned subtraction below would
    // wrap to a huge number if the array began past the end.
    if (!texture.propertyBlock || texture.propertyBlockSize < 0 ||
        water::Drops >= static_cast<uint64_t>(texture.propertyBlockSize))
        return 0;
    // The division drops a partial record: 100 bytes after the start of the array hold 12 drops.
    // The property's declared size then limits the count further, so that fields behind the array
    // are not taken for drops.
    uint64_t records = (static_cast<uint64_t>(texture.propertyBlockSize) - water::Drops) / dropBytes;
    if (const UProperty* drops = classProperty(texture, "Drops"))
        records = std::min<uint64_t>(
            records, static_cast<uint64_t>(std::max<int64_t>(drops->totalSize().first, 0)) / dropBytes);
    return static_cast<int32_t>(std::min<uint64_t>(records, maxDrops));
}

// GlobalPhase as the texture's class declares it, a byte or a 32-bit int.
int32_t globalPhase(const UObject& texture) {
    // For a byte property only that byte may be read, because the three behind it belong to
    // something else.
    const UProperty* property = classProperty(texture, "GlobalPhase");
    if (property && property->kind == PropertyKind::Byte)
        return byteAt(texture, fractal::GlobalPhase);
    return scriptValueAt<int32_t>(texture, fractal::GlobalPhase);
}

int32_t dropCount(const UObject& texture) {
    return countAt(texture, water::NumDrops, dropCapacity(texture));
}

// The phase byte of a new emitter: frequency × GlobalPhase + phase, in unsigned arithmetic because a
// 32-bit GlobalPhase comes from the file.
uint8_t phaseByte(uint8_t frequency, int32_t global, uint8_t phase) {
    // Only the low byte survives: frequency 10, GlobalPhase 30 and phase 5 give 305, stored as 49.
    // A GlobalPhase of -1 wraps in the same way and gives 251.
    return static_cast<uint8_t>(frequency * static_cast<uint32_t>(global) + phase);
}

bool insideTexture(const UTexture& texture, int32_t x, int32_t y) {
    // Negative coordinates are refused before the casts, which would turn them into large positive
    // numbers.
    if (texture.mips.empty() || x < 0 || y < 0)
        return false;
    return static_cast<uint32_t>(x) < texture.mips[0].uSize &&
           static_cast<uint32_t>(y) < texture.mips[0].vSize;
}

// Makes room for one more spark: NumSparks grows by one, the list is at least that long, and the new
// record is all zero. Returns its index.
size_t appendSpark(UFireTexture& texture) {
    // No limit is checked here; callers do that first. The resize can move the whole list, so
    // references to sparks taken earlier must not be used afterwards, which is why an index is
    // returned.
    const int32_t count = sparkCount(texture);
    setScriptValueAt(texture, fire::NumSparks, count + 1);
    if (texture.sparks.size() < static_cast<size_t>(count) + 1)
        texture.sparks.resize(static_cast<size_t>(count) + 1);
    texture.sparks[static_cast<size_t>(count)] = Spark{};
    return static_cast<size_t>(count);
}

// Sparks of types 9 and 10, and their copies by DrawMode.
void mirroredSpark(UFireTexture& texture, size_t index, int32_t x, int32_t y) {
    const uint8_t size = byteAt(texture, fire::FX_Size);
    const uint8_t horizontal = byteAt(texture, fire::FX_HorizSpeed);
    const uint8_t drawMode = byteAt(texture, fire::DrawMode);
    const uint8_t penDownX = byteAt(texture, fire::PenDownX);
    Spark& spark = texture.sparks[index];
    spark.b = size;
    // The speed byte is centred on 128: 128 becomes 0, 138 becomes 10 and 118 becomes 246, which
    // is -10 as a signed byte.
    spark.d = static_cast<uint8_t>(horizontal - 128);
    if (drawMode != 0 && penDownX != 0) {
        // The mirror of x is t - x, and b becomes the distance between the two. With size 20 and
        // PenDownX 50, t is 120: x = 40 lies left of its mirror 80, so b is 40.
        const int64_t t = int64_t{size} + 2 * int64_t{penDownX};
        if (t - 2 * int64_t{x} >= 0) {
            spark.b = static_cast<uint8_t>(t - 2 * int64_t{x});
        } else {
            // Here x lies right of its mirror, so the spark starts from the mirror and its speed
            // is reversed. With t = 120 and x = 70, b is 20 and the new x is 50.
            spark.b = static_cast<uint8_t>(2 * int64_t{x} - t);
            spark.d = static_cast<uint8_t>(128 - horizontal);
            spark.x = static_cast<uint8_t>(t - x);
        }
    }
    spark.a =
        phaseByte(byteAt(texture, fire::FX_Frequency), globalPhase(texture), byteAt(texture, fire::FX_Phase));
    // The copy is taken after all fields are set. The clones below can make the list move, which
    // would leave `spark` dangling.
    const Spark model = spark;
    // The count already includes the spark just added. Copies are made only when all of them fit:
    // in mode 3 with 10 sparks, a limit of 11 gives none and a limit of 12 gives both.
    const int32_t count = sparkCount(texture);
    const int32_t limit = countAt(texture, fire::SparksLimit, maxSparks);
    std::array<int, 3> offsets{};
    size_t copies = 0;
    if (drawMode == 2 && limit > count) {
        // The offsets divide the 256 steps of the phase evenly: halves here, thirds and quarters
        // below. The sum wraps, so a phase of 200 plus 128 becomes 72.
        offsets = {128};
        copies = 1;
    } else if (drawMode == 3 && limit > count + 1) {
        offsets = {85, 170};
        copies = 2;
    } else if (drawMode == 4 && limit > count + 2) {
        offsets = {64, 128, 192};
        copies = 3;
    }
    for (size_t i = 0; i < copies; ++i)
        cloneSpark(texture, model, static_cast<uint8_t>(model.a + offsets[i]), y);
}

// Sparks of types 23 and 24: the first of a line opens it, the next one stretches the open line to the
// texel and is taken away again.
void lineSpark(UFireTexture& texture, PaintToolState& tool, size_t index, int32_t x, int32_t y) {
    const uint8_t type = texture.sparks[index].type;
    // The search runs backwards from the record before the new one, so it finds the latest open
    // line. A line is open while its d is 0, which closeSparkLine ends.
    for (size_t i = index; i-- > 0;) {
        Spark& open = texture.sparks[i];
        if (open.type != type || open.d != 0)
            continue;
        // The new spark only brought the position, so it is dropped again. It is the last one
        // counted, and shrinking the vector does not move earlier elements, so `open` stays valid.
        const int32_t count = sparkCount(texture) - 1;
        setScriptValueAt(texture, fire::NumSparks, count);
        texture.sparks.resize(static_cast<size_t>(count));
        const int64_t ox = int64_t{x} - tool.lineStartX;
        const int64_t oy = int64_t{y} - tool.lineStartY;
        // The offsets' magnitudes are even; bit 0 carries the sign.
        const auto offsetByte = [](int64_t offset) {
            // An offset of 5 gives 4, while -4 and -5 both give 5: the sign bit costs one step of
            // precision.
            return static_cast<uint8_t>(offset >= 0 ? (offset & ~int64_t{1}) : ((-offset) | 1));
        };
        open.x = static_cast<uint8_t>(tool.lineStartX);
        open.y = static_cast<uint8_t>(tool.lineStartY);
        // An offset of 0 or 1 in both directions is no line yet, so the record goes back to its
        // blank state.
        if ((ox == 0 || ox == 1) && (oy == 0 || oy == 1)) {
            open.heat = 0;
            open.a = 0;
            open.b = 0;
        } else {
            // Setting the two low bits keeps the heat of a drawn line from being 0: 0 becomes 3
            // and 200 becomes 203.
            open.heat = static_cast<uint8_t>(byteAt(texture, fire::FX_Heat) | 3);
            open.a = offsetByte(ox);
            open.b = offsetByte(oy);
        }
        return;
    }
    // No line of this type is open, so the new spark becomes one. Its d is still 0 from
    // appendSpark, and the start is kept in the tool for the calls that stretch it.
    texture.sparks[index].heat = 0;
    tool.lineStartX = x;
    tool.lineStartY = y;
}

// Removes the records within the radius: the last one takes a removed one's place and is tested in turn.
// Returns the new count.
template <class Distance, class Move>
int32_t eraseRecords(int32_t count, int32_t radius, const Distance& distance, const Move& moveLastTo) {
    // The index does not advance after a removal, because the record moved in has not been tested.
    // With 5 records and number 1 removed, number 4 moves to place 1 and is tested next. The order
    // of the records is not kept.
    int32_t i = 0;
    while (i < count) {
        if (distance(i) <= radius) {
            moveLastTo(i, count - 1);
            --count;
        } else {
            ++i;
        }
    }
    return count;
}

} // namespace

bool isPaintableTexture(const UObject* object) {
    // Fire textures are told by their C++ type, water textures by class name, so the class must be
    // present before isA is asked.
    return object && (dynamic_cast<const UFireTexture*>(object) ||
                      (object->objectClass && object->isA(Name("WaterTexture"))));
}

uint8_t nextRandomByte(uint32_t& state) {
    // This is a linear congruential step in wrapping 32-bit arithmetic. The result comes from bits
    // 16 to 23, since the low bits of such a generator repeat after short periods.
    state = state * 1103515245u + 12345u;
    return static_cast<uint8_t>(state >> 16);
}

uint8_t nextPaintRandomByte() {
    return nextRandomByte(randomState);
}

void addSpark(UFireTexture& texture, PaintToolState& tool, int32_t x, int32_t y) {
    // A refused spark changes nothing, so the checks stand before appendSpark raises the count.
    if (!insideTexture(texture, x, y) ||
        sparkCount(texture) >= countAt(texture, fire::SparksLimit, maxSparks))
        return;
    const size_t index = appendSpark(texture);
    const uint8_t heat = byteAt(texture, fire::FX_Heat);
    const uint8_t size = byteAt(texture, fire::FX_Size);
    const uint8_t area = byteAt(texture, fire::FX_Area);
    const uint8_t frequency = byteAt(texture, fire::FX_Frequency);
    const uint8_t phase = byteAt(texture, fire::FX_Phase);
    const uint8_t horizontal = byteAt(texture, fire::FX_HorizSpeed);
    const uint8_t vertical = byteAt(texture, fire::FX_VertSpeed);
    // This reference holds only until the list changes. mirroredSpark may enlarge the list and
    // lineSpark may shorten it, so nothing may touch `spark` after those two calls.
    Spark& spark = texture.sparks[index];
    spark.type = byteAt(texture, fire::SparkType);
    spark.x = static_cast<uint8_t>(x);
    spark.y = static_cast<uint8_t>(y);
    spark.heat = heat;
    switch (spark.type) {
    case 1:
        spark.a = size;
        spark.b = byteAt(texture, fire::FX_AuxSize);
        break;
    case 2: {
        // The spark takes the running phase as it was and then moves it on by FX_Phase, so
        // successive sparks start at different points. The addition wraps at 256.
        const uint8_t drawPhase = byteAt(texture, fractal::DrawPhase);
        spark.heat = static_cast<uint8_t>(drawPhase + byteAt(texture, fractal::AuxPhase));
        setByte(texture, fractal::DrawPhase, drawPhase + phase);
        spark.d = frequency;
        break;
    }
    case 3:
        spark.heat = nextPaintRandomByte();
        spark.c = static_cast<uint8_t>(255 - heat);
        spark.d = frequency;
        break;
    case 7:
    case 8:
    case 16:
    case 27:
        spark.c = size;
        break;
    case 9:
    case 10:
        mirroredSpark(texture, index, x, y);
        break;
    case 11:
        spark.heat = size;
        spark.a = phase;
        spark.b = frequency;
        spark.c = static_cast<uint8_t>(horizontal - 128);
        spark.d = static_cast<uint8_t>(vertical - 128);
        // A speed byte of 128 gives 0 and changes the type: 30 for no horizontal speed, 29 for no
        // vertical speed. When both are 0 the second test wins and the type is 29.
        if (spark.c == 0)
            spark.type = 30;
        if (spark.d == 0)
            spark.type = 29;
        break;
    case 12:
        spark.a = phaseByte(frequency, globalPhase(texture), phase);
        spark.b = size;
        spark.d = static_cast<uint8_t>(horizontal - 128);
        break;
    case 13:
    case 14:
        // The two centres differ because the vertical axis is turned round: horizontal 128 gives
        // 0, while vertical gives 0 at 127 and 255 (-1) at 128.
        spark.a = static_cast<uint8_t>(horizontal - 128);
        spark.b = static_cast<uint8_t>(127 - vertical);
        // An int divisor: at FX_Size 255 it is 256, not the byte 0.
        spark.d = static_cast<uint8_t>(255 / (int{size} + 1));
        break;
    case 15:
        spark.a = 128;
        spark.b = size;
        spark.c = 128;
        spark.d = static_cast<uint8_t>(255 - area);
        break;
    case 17:
        spark.c = area;
        break;
    case 21:
        // Type 21 differs from type 20 only in also storing the area, so it continues into that
        // case.
        spark.c = area;
        [[fallthrough]];
    case 20:
        spark.a = static_cast<uint8_t>(horizontal - 128);
        spark.b = static_cast<uint8_t>(127 - vertical);
        spark.d = static_cast<uint8_t>(255 - size);
        break;
    case 22:
        spark.a = heat;
        // This marks the texture itself, not the spark; eraseSparks does not take the mark back.
        setByte(texture, fire::StarStatus, 1);
        break;
    case 23:
    case 24:
        lineSpark(texture, tool, index, x, y);
        break;
    case 25:
        spark.c = std::max<uint8_t>(size, 8);
        spark.d = 96;
        break;
    case 26:
        spark.a = phase;
        spark.b = size;
        spark.c = frequency;
        spark.d = static_cast<uint8_t>(255 - area);
        break;
    case 28:
        spark.a = phase;
        spark.b = 128;
        spark.c = 128;
        spark.d = frequency;
        break;
    // Other types keep the position, type and heat set above and zero in a to d.
    default:
        break;
    }
}

void cloneSpark(UFireTexture& texture, const Spark& model, uint8_t phase, int32_t y) {
    // The model may be an element of this very list, which appendSpark can move, so it is copied
    // first. No limit is checked here; mirroredSpark does so before calling.
    const Spark copy = model;
    const size_t index = appendSpark(texture);
    Spark& spark = texture.sparks[index];
    spark.type = copy.type;
    spark.x = copy.x;
    spark.b = copy.b;
    spark.d = copy.d;
    spark.y = static_cast<uint8_t>(y);
    spark.a = phase;
    spark.heat = byteAt(texture, fire::FX_Heat);
}

void addSparkLine(UFireTexture& texture, PaintToolState& tool, int32_t x0, int32_t y0, int32_t x1,
                  int32_t y1) {
    // 64-bit differences keep far apart coordinates from overflowing.
    const int64_t dx = std::llabs(int64_t{x1} - x0);
    const int64_t dy = std::llabs(int64_t{y1} - y0);
    const int64_t stepX = x1 >= x0 ? 1 : -1;
    const int64_t stepY = y1 >= y0 ? 1 : -1;
    const bool alongX = dx >= dy;
    const int64_t major = alongX ? dx : dy;
    const int64_t minor = alongX ? dy : dx;
    int64_t x = x0;
    int64_t y = y0;
    // This is Bresenham's line: one step along the longer axis per spark, and one along the
    // shorter when the error reaches 0. From (0,0) to (4,2) it places (0,0), (1,1), (2,1) and
    // (3,2).
    int64_t error = 2 * minor - major;
    const int32_t limit = countAt(texture, fire::SparksLimit, maxSparks);
    // The end point is left out, because the next segment of a stroke starts there and would
    // double it. Points outside the texture are skipped by addSpark without ending the line.
    for (int64_t i = 0; i < major && sparkCount(texture) < limit; ++i) {
        addSpark(texture, tool, static_cast<int32_t>(x), static_cast<int32_t>(y));
        if (alongX)
            x += stepX;
        else
            y += stepY;
        if (error >= 0) {
            if (alongX)
                y += stepY;
            else
                x += stepX;
            error += 2 * (minor - major);
        } else {
            error += 2 * minor;
        }
    }
}

void closeSparkLine(UFireTexture& texture) {
    // The list can be shorter than NumSparks says, so the smaller of the two bounds the search.
    const size_t count = std::min(static_cast<size_t>(sparkCount(texture)), texture.sparks.size());
    for (size_t i = count; i-- > 0;) {
        Spark& spark = texture.sparks[i];
        if ((spark.type == 23 || spark.type == 24) && spark.d == 0) {
            const uint8_t frequency = byteAt(texture, fire::FX_Frequency);
            // A nonzero d is what marks the line as closed, so a frequency of 0 is stored as 1.
            // Only the latest open line is closed.
            spark.d = frequency != 0 ? frequency : 1;
            return;
        }
    }
}

void eraseSparks(UFireTexture& texture, int32_t x, int32_t y, int32_t radius) {
    // The list is brought up to the stored count first, because the lambdas index it without a
    // check.
    const int32_t stored = sparkCount(texture);
    if (texture.sparks.size() < static_cast<size_t>(stored))
        texture.sparks.resize(static_cast<size_t>(stored));
    const int32_t count = eraseRecords(
        stored, radius,
        [&](int32_t i) {
            const Spark& spark = texture.sparks[static_cast<size_t>(i)];
            // The distance is |dx| + |dy|, so the erased area is a diamond: at radius 12 a spark 6
            // and 6 away goes, one 7 and 6 away stays.
            return std::llabs(int64_t{x} - spark.x) + std::llabs(int64_t{y} - spark.y);
        },
        [&](int32_t to, int32_t last) {
            texture.sparks[static_cast<size_t>(to)] = texture.sparks[static_cast<size_t>(last)];
        });
    // NumSparks and the list length are set together, so they agree after erasing.
    setScriptValueAt(texture, fire::NumSparks, count);
    texture.sparks.resize(static_cast<size_t>(count));
}

void addDrop(UTexture& texture, int32_t x, int32_t y) {
    const int32_t count = dropCount(texture);
    if (!insideTexture(texture, x, y) || count >= dropCapacity(texture))
        return;
    setScriptValueAt(texture, water::NumDrops, count + 1);
    std::array<uint8_t, 8> drop{};
    const uint8_t type = byteAt(texture, water::DropType);
    const uint8_t frequency = byteAt(texture, water::FX_Frequency);
    const uint8_t phase = byteAt(texture, water::FX_Phase);
    const uint8_t depth = byteAt(texture, water::FX_Depth);
    const uint8_t size = byteAt(texture, water::FX_Size);
    const int32_t global = globalPhase(texture);
    drop[0] = type;
    // Positions are stored halved so that coordinates up to 511 fit a byte. The odd bit is lost: x
    // = 101 is stored as 50 and read by eraseDrops as 100.
    drop[2] = static_cast<uint8_t>(x / 2);
    drop[3] = static_cast<uint8_t>(y / 2);
    // The running phase moves on by one for any drop added, whatever its type.
    setByte(texture, fractal::DrawPhase, byteAt(texture, fractal::DrawPhase) + 1);
    const uint8_t m = phaseByte(frequency, global, phase);
    switch (type) {
    case 1:
    case 2:
    case 3:
        drop[1] = m;
        drop[7] = frequency;
        break;
    case 6:
    case 7: {
        drop[1] = depth;
        int f = frequency;
        // The upper half of the frequency range selects types 64 and 65 and is folded back: 200
        // becomes 55. f thus stays within 0 to 127 and the divisor below is at least 1.
        if (f > 127) {
            drop[0] = type == 6 ? 64 : 65;
            f = 255 - f;
        }
        // The step is a 16-bit number stored low byte first: f = 55 gives 65535 / 73 = 897, stored
        // as 129 and 3.
        const auto v = static_cast<uint32_t>(65535 / (128 - f));
        drop[6] = static_cast<uint8_t>(v);
        drop[7] = static_cast<uint8_t>(v >> 8);
        // This is the high byte of step × GlobalPhase plus the phase: a step of 897, GlobalPhase 2
        // and phase 10 give 4354, stored as 17.
        drop[5] = static_cast<uint8_t>((v * static_cast<uint32_t>(global) + 256u * phase) >> 8);
        break;
    }
    case 8:
    case 9:
    case 10:
    case 11:
    case 16:
    case 17:
        drop[1] = depth;
        drop[7] = size;
        break;
    case 12:
    case 13:
    case 14:
    case 15:
        drop[1] = m;
        drop[6] = frequency;
        drop[7] = size;
        break;
    case 18:
        drop[1] = depth;
        drop[4] = m;
        drop[7] = static_cast<uint8_t>(frequency / 4);
        break;
    case 19:
        drop[1] = depth;
        drop[4] = nextPaintRandomByte();
        drop[7] = static_cast<uint8_t>(frequency / 4);
        break;
    default:
        break;
    }
    // The old count is the index of the new record, so the fourth drop starts 24 bytes into the
    // array. dropCapacity has made sure that the record lies inside the block.
    setScriptValueAt(texture, water::Drops + dropBytes * static_cast<uint64_t>(count), drop);
}

void eraseDrops(UTexture& texture, int32_t x, int32_t y, int32_t radius) {
    const int32_t stored = dropCount(texture);
    if (stored <= 0)
        return;
    const auto recordAt = [](int32_t i) { return water::Drops + dropBytes * static_cast<uint64_t>(i); };
    const int32_t count = eraseRecords(
        stored, radius,
        [&](int32_t i) {
            const auto drop = scriptValueAt<std::array<uint8_t, 8>>(texture, recordAt(i));
            // Stored positions are doubled to bring them back to texels before they are compared
            // with the pointer.
            return std::llabs(int64_t{x} - 2 * int64_t{drop[2]}) +
                   std::llabs(int64_t{y} - 2 * int64_t{drop[3]});
        },
        [&](int32_t to, int32_t last) {
            setScriptValueAt(texture, recordAt(to),
                             scriptValueAt<std::array<uint8_t, 8>>(texture, recordAt(last)));
        });
    // Only the count shrinks; the bytes of records past it stay in the block and are overwritten
    // by later drops.
    setScriptValueAt(texture, water::NumDrops, count);
}

void paintProcedural(UTexture& texture, PaintToolState& tool, int32_t x, int32_t y, bool left, bool right) {
    // Presses and movement are found by comparing with the state stored at the end of the previous
    // call, so the tool must be kept from one call to the next.
    const bool moved = x != tool.lastX || y != tool.lastY;
    const bool pressed = left && !tool.lastLeft;
    if (auto* fireTexture = dynamic_cast<UFireTexture*>(&texture)) {
        // The pen position is written when the left button changes, and before any spark is added,
        // because mirroredSpark reads PenDownX. Releasing the button clears it to 0.
        if (left != tool.lastLeft) {
            setByte(*fireTexture, fire::PenDownX, left ? x & 0xFF : 0);
            setByte(*fireTexture, fire::PenDownY, left ? y & 0xFF : 0);
        }
        bool eraseStep = true;
        if (pressed) {
            addSpark(*fireTexture, tool, x, y);
        } else if (left && moved) {
            // Types up to 3 fill the path since the last call, so a fast stroke leaves no gaps.
            // Other types get one spark at the new position, which is also what stretches an open
            // line of type 23 or 24.
            if (byteAt(*fireTexture, fire::SparkType) <= 3)
                addSparkLine(*fireTexture, tool, tool.lastX, tool.lastY, x, y);
            else
                addSpark(*fireTexture, tool, x, y);
            // With both buttons down, erasing follows the drawing here, and eraseStep keeps it
            // from running a second time below.
            if (right)
                eraseSparks(*fireTexture, x, y, 12);
            eraseStep = false;
        } else if (left || tool.lastLeft || moved) {
            // An open line is closed when the button is released, but also when it is held without
            // moving or the pointer moves with the button up.
            closeSparkLine(*fireTexture);
        }
        if (eraseStep && right && (!tool.lastRight || moved))
            eraseSparks(*fireTexture, x, y, 12);
    } else if (isPaintableTexture(&texture)) {
        const uint8_t type = byteAt(texture, water::DropType);
        // Types 8 to 15 and 17 give one drop per press; the others, 16 among them, also add drops
        // while the pointer is dragged.
        const bool onPressOnly = type >= 8 && type <= 17 && type != 16;
        if (onPressOnly ? pressed : left && (pressed || moved))
            addDrop(texture, x, y);
        // Erasing comes after adding, so with both buttons down a drop just placed under the
        // pointer is taken out again.
        if (right)
            eraseDrops(texture, x, y, 12);
    }
    // The state is stored last, because the branches above compare against the previous call's
    // values.
    tool.lastX = x;
    tool.lastY = y;
    tool.lastLeft = left;
    tool.lastRight = right;
}

} // namespace hv
