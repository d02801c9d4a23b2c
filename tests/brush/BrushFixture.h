#pragma once

#include "core/Vector.h"
#include "geometry/Coords.h"
#include "geometry/Poly.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace hv {
class UModel;
class UObject;
class UPolys;
} // namespace hv

namespace hv::test {

// Engine classes built and bound; brush and mover actors made from them.
class BrushFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // A Brush actor with identity scales whose model holds `polys` (brush space).
    UObject* brushActor(std::vector<Poly> polys = {});
    // A Mover actor with identity scales and no model.
    UObject* moverActor();

    static UModel* modelOf(UObject* actor);
    static std::vector<Poly>& polysOf(UObject* actor);

    template <class T> static void set(UObject* object, uint64_t offset, const T& value) {
        std::memcpy(at(object, offset, sizeof value), &value, sizeof value);
    }
    template <class T> static T get(UObject* object, uint64_t offset) {
        T value{};
        std::memcpy(&value, at(object, offset, sizeof value), sizeof value);
        return value;
    }
    static void setScale(UObject* actor, uint64_t offset, Vector factors, float sheerRate = 0,
                         uint8_t sheerAxis = 0);
    static Scale getScale(UObject* actor, uint64_t offset);

private:
    static uint8_t* at(UObject* object, uint64_t offset, size_t size);
    int made_ = 0;
};

// A convex polygon with these corners, normal and base set.
Poly polyOf(std::vector<Vector> corners);

// Expects two vectors equal within `tolerance` per component.
void expectNear(const Vector& actual, const Vector& expected, float tolerance, const char* what = "");

} // namespace hv::test
