/*
 * Checks that a world without added objects can step three frames.
 */
#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"

TEST(Smoke, StepsAnEmptyWorld) {
    Engine::Testing::TestWorld world;
    world.Step(3);
    SUCCEED();
}
