#pragma once

#include "core/Vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hv {
class ULevel;
class UModel;
class UObject;
class UPolys;
struct Poly;
} // namespace hv

namespace hv::test {

// The Engine classes built and bound, with the Model and Polys classes a real Engine package exports; the
// built-in Outer and ObjectFlags native as Core declares them, and the actor's Brush marked as carrying
// its polygons in T3D text. A map "MyMap" holds the level "MyLevel", whose actor list starts with a level
// info and a builder brush.
class T3DFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // An actor of the class ("Engine.Light") named as given, in the map's package.
    UObject* actor(std::string_view className, std::string_view name);
    // A model with a polygon list holding these polygons.
    UModel* brushModel(std::string_view name, std::vector<Poly> polys);
    // A registered texture object of that name.
    UObject* texture(std::string_view name);

    template <class T> static void set(UObject* object, uint64_t offset, const T& value) {
        std::memcpy(at(object, offset, sizeof value), &value, sizeof value);
    }
    template <class T> static T get(UObject* object, uint64_t offset) {
        T value{};
        std::memcpy(&value, at(object, offset, sizeof value), sizeof value);
        return value;
    }

    // Every "Name=" value and generated object name of a T3D text replaced by "*", for comparing texts
    // of actors that differ only by their names.
    static std::string withoutNames(std::string text);
    // The model in an actor's Brush.
    static UModel* brushOf(UObject* actor);

    UObject* map = nullptr;
    ULevel* level = nullptr;
    UObject* levelInfo = nullptr;
    UObject* builder = nullptr;

private:
    static uint8_t* at(UObject* object, uint64_t offset, size_t size);
};

// A square polygon in the z = 0 plane with the corners (0,0), (s,0), (s,s), (0,s), as the list holds it.
Poly squarePoly(float side);

} // namespace hv::test
