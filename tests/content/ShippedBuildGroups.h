#pragma once

// The shipped build (content/build.json) in groups of consecutive levels, for the tests that play
// every level: one parameterised test per group, so a build of a hundred levels spreads over a
// parallel test run instead of making one test that outlasts its time limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/BuildList.h"

namespace Testing::ShippedBuild {

/// Levels a group holds (the last group may hold fewer).
constexpr std::int32_t LevelsPerGroup = 10;

/// Build indices `first` to `last` (inclusive) of the shipped build's levels.
struct Group {
    std::int32_t first = 1;
    std::int32_t last = 0;
};

/// Every scene of the shipped build, the first scene (the menu) at index 0.
inline std::vector<std::string> Scenes() {
    const Engine::BuildList build =
        Engine::BuildList::Load(std::filesystem::path(BOLTFALL_CONTENT_DIR) / "build.json");
    std::vector<std::string> scenes;
    for (std::int32_t i = 0; i < build.Count(); ++i)
        scenes.push_back(build.ScenePath(i));
    return scenes;
}

/// The levels (build indices 1 on) in groups of LevelsPerGroup.
inline std::vector<Group> LevelGroups() {
    const auto levels = static_cast<std::int32_t>(Scenes().size()) - 1;
    std::vector<Group> groups;
    for (std::int32_t first = 1; first <= levels; first += LevelsPerGroup)
        groups.push_back({first, std::min(levels, first + LevelsPerGroup - 1)});
    return groups;
}

/// The scenes of `group`'s levels, in build order.
inline std::vector<std::string> LevelsOf(const Group& group) {
    const std::vector<std::string> scenes = Scenes();
    return {scenes.begin() + group.first, scenes.begin() + group.last + 1};
}

/// "Levels1To10": the test name of a group.
inline std::string GroupName(const ::testing::TestParamInfo<Group>& info) {
    return "Levels" + std::to_string(info.param.first) + "To" + std::to_string(info.param.last);
}

}  // namespace Testing::ShippedBuild
