#pragma once

#include "core/UObject.h"
#include "core/Vector.h"
#include "support/PropertyWrites.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace hv::test {

// The Engine classes built and their offsets bound, and light actors made from them.
class LightActorTest : public ::testing::Test {
protected:
    void SetUp() override { prepareEngineAndFireClasses(); }

    // An Engine.Actor lit as a steady white light of full brightness, radius (radius + 1) × 25.
    UObject* light(Vector location, uint8_t radius = 3, uint8_t type = 1, uint8_t effect = 0) {
        UObject* actor = makeScriptObject("Engine.Actor", "Light" + std::to_string(++count_));
        setProperty(actor, offsets::Actor::Location, location);
        setProperty<uint8_t>(actor, offsets::Actor::LightType, type);
        setProperty<uint8_t>(actor, offsets::Actor::LightEffect, effect);
        setProperty<uint8_t>(actor, offsets::Actor::LightBrightness, 255);
        setProperty<uint8_t>(actor, offsets::Actor::LightSaturation, 255);
        setProperty<uint8_t>(actor, offsets::Actor::LightRadius, radius);
        return actor;
    }

    // A light that lightmaps bake: static, not dynamic.
    UObject* staticLight(Vector location, uint8_t radius = 3, uint8_t effect = 0) {
        UObject* actor = light(location, radius, 1, effect);
        setProperty<uint32_t>(actor, offsets::Actor::bStatic, 1);
        setProperty<uint32_t>(actor, offsets::Actor::bNoDelete, 1);
        return actor;
    }

    UObject* levelInfo(float brightness) {
        UObject* level = makeScriptObject("Engine.LevelInfo", "Level" + std::to_string(++count_));
        setProperty(level, offsets::LevelInfo::Brightness, brightness);
        return level;
    }

private:
    int count_ = 0;
};

} // namespace hv::test
