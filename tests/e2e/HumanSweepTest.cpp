// The human-like autoplay (AutoplayStyle::Random) plays every shipped level from a fresh install
// with SeedsPerLevel seeds (in ten tests of two per level), headless at the fixed 1/60 s step. Prediction:
// every run ends within LevelSeconds of play: won, lost (a drop level can be lost by a wrong order), or
// restarted by the player once the restart button pulsed over a level that can no longer change (an
// escape level after a careless order); no level may get stuck. A level that counted as hopeless is never
// won afterwards, and in an escape level the win comes within a second of the cat reaching its friend. A
// failing seed replays with `boltfall --autoplay 1 --level N --autoplay-style random --seed S`.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "autoplay/Autoplayer.h"
#include "core/events/GameEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/BuildList.h"
#include "game/actors/GenericActor.h"
#include "game/flow/FlowGame.h"
#include "game/flow/GameController.h"
#include "game/scenarios/EscapeScenario.h"
#include "game/scenarios/NavSlopeWalker.h"
#include "game/scenarios/ProgressWatch.h"
#include "game/structures/Connector.h"

namespace {

using CoreTemplate::Scripts::GameStateEventType;
using Game::Autoplay::Autoplayer;
using Game::Autoplay::AutoplayStyle;
using Game::Flow::Testing::FlowGame;

/// Seeds played per level, in SeedGroups tests of equal size (so a parallel test run spreads them).
constexpr std::uint32_t SeedsPerLevel = 20;
constexpr std::uint32_t SeedGroups = 10;
/// Game seconds of play a run may take before it counts as stuck.
constexpr double LevelSeconds = 150.0;
/// Frames of 1/60 s for the load and the menus before play starts.
constexpr int LoadFrames = 60 * 20;
/// Longest wait from the cat reaching its friend to the win, game seconds.
constexpr double ArrivalToWinSeconds = 1.0;

std::filesystem::path ContentDir() {
    return std::filesystem::path(BOLTFALL_CONTENT_DIR);
}

std::vector<int> ShippedLevels() {
    const Engine::BuildList build = Engine::BuildList::Load(ContentDir() / "build.json");
    std::vector<int> levels;
    for (int i = 1; i < build.Count(); ++i)
        levels.push_back(i);
    return levels;
}

std::string ScenePath(int level) {
    return Engine::BuildList::Load(ContentDir() / "build.json").ScenePath(level);
}

struct SweepRun {
    enum class End { Won, Lost, Restarted, Stuck } end = End::Stuck;
    double seconds = 0.0;        // of play, to the result (or the limit)
    bool hopeless = false;       // the progress watch gave up on the level on the way
    double arrivalToWin = -1.0;  // escape levels: game seconds from arrival to the win
    std::string activity;        // what the autoplayer was doing at the end
    int connected = 0;           // screw connectors still joined at the end
};

// Whether the cat stands within its agent's stopping distance of its friend on the ground.
bool CatHasArrived(Engine::World& world) {
    const auto* escape = world.FindFirst<Game::Scenarios::EscapeScenario>();
    if (!escape || !escape->Subject() || !escape->Target() || !escape->SubjectAgent())
        return false;
    const Engine::NavMeshAgent& agent = *escape->SubjectAgent();
    const auto* walker = escape->Subject()->Owner().GetComponent<Game::Scenarios::NavSlopeWalker>();
    if (!agent.Enabled() || (walker && walker->IsWalking()))
        return false;
    const glm::vec3 cat = escape->Subject()->Position();
    const glm::vec3 goal = escape->Target()->GetTransform().Position();
    return glm::distance(glm::vec2(cat.x, cat.z), glm::vec2(goal.x, goal.z)) <= agent.stoppingDistance;
}

SweepRun Play(int level, std::uint32_t seed) {
    FlowGame game({"scenes/first.json", ScenePath(level)});
    game.Start();
    Engine::World& world = game.World().GetWorld();
    auto& autoplayer =
        world.CreateObject("Autoplayer", nullptr, &world.PersistentScene()).AddComponent<Autoplayer>();
    autoplayer.SetStyle(AutoplayStyle::Random, seed);
    SweepRun run;
    double playStart = -1.0;
    double arrival = -1.0;
    const int frames = LoadFrames + static_cast<int>(LevelSeconds * 60.0);
    for (int frame = 0; frame < frames && autoplayer.Results().empty(); ++frame) {
        game.World().Step();
        const double now = frame / 60.0;
        const GameStateEventType state = game.Controller().GameState();
        const bool playing =
            state == GameStateEventType::GameplayDefault || state == GameStateEventType::GameplaySpecial;
        if (playing && playStart < 0.0)
            playStart = now;
        if (playStart < 0.0)
            continue;
        if (now - playStart > LevelSeconds)
            break;
        if (const auto* watch = Game::Scenarios::ProgressWatch::For(world); watch && watch->IsHopeless())
            run.hopeless = true;
        if (playing && arrival < 0.0 && CatHasArrived(world))
            arrival = now;
        if (state == GameStateEventType::WinGame && arrival >= 0.0 && run.arrivalToWin < 0.0)
            run.arrivalToWin = now - arrival;
    }
    run.activity = autoplayer.Activity();
    for (const Game::Structures::Connector* connector : world.FindAll<Game::Structures::Connector>())
        run.connected += connector->IsConnected();

    if (!autoplayer.Results().empty()) {
        const Game::Autoplay::LevelResult& result = autoplayer.Results().front();
        run.end = result.won         ? SweepRun::End::Won
                  : result.restarted ? SweepRun::End::Restarted
                                     : SweepRun::End::Lost;
        run.seconds = autoplayer.Results().front().seconds;
    } else {
        run.seconds = LevelSeconds;
    }
    return run;
}

class HumanSweep : public ::testing::TestWithParam<std::tuple<int, std::uint32_t>> {};

TEST_P(HumanSweep, EverySeedEndsWonOrLostInTime) {
    const int level = std::get<0>(GetParam());
    const std::uint32_t group = std::get<1>(GetParam());
    const std::uint32_t perGroup = SeedsPerLevel / SeedGroups;
    const std::string scene = ScenePath(level);
    int won = 0;
    int lost = 0;
    int restarted = 0;
    int stuck = 0;
    std::vector<double> seconds;
    for (std::uint32_t seed = 1 + group * perGroup; seed <= (group + 1) * perGroup; ++seed) {
        const SweepRun run = Play(level, seed);
        const std::string label = scene + " seed " + std::to_string(seed);
        won += run.end == SweepRun::End::Won;
        lost += run.end == SweepRun::End::Lost;
        restarted += run.end == SweepRun::End::Restarted;
        stuck += run.end == SweepRun::End::Stuck;
        seconds.push_back(run.seconds);
        std::printf("%s seed %u: %s after %.1f s\n", scene.c_str(), seed,
                    run.end == SweepRun::End::Won         ? "won"
                    : run.end == SweepRun::End::Lost      ? "lost"
                    : run.end == SweepRun::End::Restarted ? "restarted"
                                                          : "stuck",
                    run.seconds);
        EXPECT_NE(run.end, SweepRun::End::Stuck)
            << label << ": neither won, lost nor given up after " << LevelSeconds << " s of play (doing "
            << run.activity << ", " << run.connected << " connectors joined"
            << (run.hopeless ? ", hopeless" : "") << "); replay: boltfall --autoplay 1 --level " << level
            << " --autoplay-style random --seed " << seed;
        EXPECT_FALSE(run.hopeless && run.end == SweepRun::End::Won)
            << label << ": counted hopeless, then won";
        if (run.arrivalToWin >= 0.0) {
            EXPECT_LE(run.arrivalToWin, ArrivalToWinSeconds)
                << label << ": the win came late after the arrival";
        }
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = 0.5 * (seconds[(seconds.size() - 1) / 2] + seconds[seconds.size() / 2]);
    std::printf("%s seeds %u-%u: %d won, %d lost, %d restarted, %d stuck; median %.1f s\n", scene.c_str(),
                1 + group * perGroup, (group + 1) * perGroup, won, lost, restarted, stuck, median);
    RecordProperty("won", won);
    RecordProperty("lost", lost);
    RecordProperty("restarted", restarted);
    RecordProperty("stuck", stuck);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, HumanSweep,
                         ::testing::Combine(::testing::ValuesIn(ShippedLevels()),
                                            ::testing::Range<std::uint32_t>(0, SeedGroups)),
                         [](const ::testing::TestParamInfo<std::tuple<int, std::uint32_t>>& info) {
                             const std::uint32_t group = std::get<1>(info.param);
                             const std::uint32_t perGroup = SeedsPerLevel / SeedGroups;
                             return "Level" + std::to_string(std::get<0>(info.param)) + "Seeds" +
                                    std::to_string(1 + group * perGroup) + "To" +
                                    std::to_string((group + 1) * perGroup);
                         });

}  // namespace
