#pragma once

#include "core/Vector.h"
#include "geometry/Poly.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace hv {
class ULevel;
class UModel;
class UObject;
} // namespace hv

namespace hv::test {

// A level built from script actors: the Engine classes built and bound, a LevelInfo as actor 0 and a
// builder brush as actor 1 (a static subtractive box [300, 350] × [100, 150]² that a rebuild must leave
// out).
class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override;
    // Starts a new level, as SetUp does.
    void makeLevel();

    // A static brush actor whose model holds the faces of the box [0, hi − lo] and which stands at lo.
    UObject* addBox(Vector lo, Vector hi, int32_t operation, uint32_t polyFlags = 0);
    // A static brush actor with these polys in world space, standing at the origin.
    UObject* addBrush(std::vector<Poly> polys, int32_t operation, uint32_t polyFlags = 0);
    // An actor of the class (an Engine class name such as "Engine.ZoneInfo") at `location`.
    UObject* addActor(std::string_view className, Vector location);

    template <class T> static void set(UObject* object, uint64_t offset, const T& value) {
        std::memcpy(propertyAt(object, offset, sizeof value), &value, sizeof value);
    }
    template <class T> static T get(UObject* object, uint64_t offset) {
        T value{};
        std::memcpy(&value, propertyAt(object, offset, sizeof value), sizeof value);
        return value;
    }

    // The Region property: zone actor, leaf and zone number.
    struct Region {
        UObject* zone;
        int32_t leaf;
        uint8_t number;
    };
    static Region regionOf(UObject* actor);

    ULevel* level = nullptr;
    UModel* model = nullptr;
    UObject* levelInfo = nullptr;
    UObject* builder = nullptr;

private:
    static uint8_t* propertyAt(UObject* object, uint64_t offset, size_t size);
    int32_t made_ = 0;
};

} // namespace hv::test
