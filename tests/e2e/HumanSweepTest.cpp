// The human-like autoplay (AutoplayStyle::Random) plays the shipped levels from a fresh install, headless
// at the fixed 1/60 s step: each opening level (build indices 1 to OpeningLevels) with SeedsPerLevel seeds
// (in ten tests of two), and of the levels after them a sample of SampledLevels levels with SampledSeeds
// seeds each, drawn from a hash of build.json, so that the same build always samples the same runs and a
// changed build samples others (tools/levelgen/prove.py sweeps every level with 20 seeds). Prediction:
// every run ends, won or lost, within LevelSeconds of play (a drop level can be lost by a wrong order; no
// level may get stuck), the level never counts as hopeless on the way, and in an escape level the win comes
// within a second of the cat reaching its friend. A failing seed replays with
// `boltfall --autoplay 1 --level N --autoplay-style random --seed S`.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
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

/// Seeds played per opening level, in SeedGroups tests of equal size (so a parallel test run spreads them).
constexpr std::uint32_t SeedsPerLevel = 20;
constexpr std::uint32_t SeedGroups = 10;
/// Game seconds of play a run may take before it counts as stuck.
constexpr double LevelSeconds = 150.0;
/// Build indices of the opening levels, which are swept with every seed.
constexpr int OpeningLevels = 9;
/// Levels after the opening swept per build, and the seeds of each.
constexpr int SampledLevels = 10;
constexpr std::uint32_t SampledSeeds = 2;
/// Frames of 1/60 s for the load and the menus before play starts.
constexpr int LoadFrames = 60 * 20;
/// Longest wait from the cat reaching its friend to the win, game seconds.
constexpr double ArrivalToWinSeconds = 1.0;

std::filesystem::path ContentDir() {
    return std::filesystem::path(BOLTFALL_CONTENT_DIR);
}

/// One test's runs: a level and a range of seeds.
struct SweepCase {
    int level = 0;
    std::uint32_t firstSeed = 1;
    std::uint32_t seeds = 0;
};

// FNV-1a of the text of build.json: what the sample of later levels is drawn from.
std::uint64_t BuildHash() {
    std::ifstream in(ContentDir() / "build.json", std::ios::binary);
    std::uint64_t hash = 1469598103934665603ull;
    for (char c; in.get(c);)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

// The opening levels with every seed, then SampledLevels of the later ones evenly spaced from a
// start the build's hash picks, each with SampledSeeds consecutive seeds the hash picks too.
std::vector<SweepCase> SweepCases() {
    const int levels = Engine::BuildList::Load(ContentDir() / "build.json").Count() - 1;
    std::vector<SweepCase> cases;
    const std::uint32_t perGroup = SeedsPerLevel / SeedGroups;
    for (int level = 1; level <= std::min(levels, OpeningLevels); ++level) {
        for (std::uint32_t group = 0; group < SeedGroups; ++group)
            cases.push_back({level, 1 + group * perGroup, perGroup});
    }
    const int later = levels - OpeningLevels;
    if (later <= 0)
        return cases;
    const std::uint64_t hash = BuildHash();
    const int sampled = std::min(later, SampledLevels);
    const int stride = later / sampled;
    const int start = static_cast<int>(hash % static_cast<std::uint64_t>(later));
    for (int i = 0; i < sampled; ++i) {
        const int level = OpeningLevels + 1 + (start + i * stride) % later;
        const auto firstSeed =
            static_cast<std::uint32_t>(1 + ((hash >> 16) + i) % (SeedsPerLevel - SampledSeeds + 1));
        cases.push_back({level, firstSeed, SampledSeeds});
    }
    return cases;
}

std::string ScenePath(int level) {
    return Engine::BuildList::Load(ContentDir() / "build.json").ScenePath(level);
}

struct SweepRun {
    enum class End { Won, Lost, Stuck } end = End::Stuck;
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
        run.end = autoplayer.Results().front().won ? SweepRun::End::Won : SweepRun::End::Lost;
        run.seconds = autoplayer.Results().front().seconds;
    } else {
        run.seconds = LevelSeconds;
    }
    return run;
}

class HumanSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(HumanSweep, EverySeedEndsWonOrLostInTime) {
    const int level = GetParam().level;
    const std::uint32_t firstSeed = GetParam().firstSeed;
    const std::uint32_t lastSeed = firstSeed + GetParam().seeds - 1;
    const std::string scene = ScenePath(level);
    int won = 0;
    int lost = 0;
    int stuck = 0;
    std::vector<double> seconds;
    for (std::uint32_t seed = firstSeed; seed <= lastSeed; ++seed) {
        const SweepRun run = Play(level, seed);
        const std::string label = scene + " seed " + std::to_string(seed);
        won += run.end == SweepRun::End::Won;
        lost += run.end == SweepRun::End::Lost;
        stuck += run.end == SweepRun::End::Stuck;
        seconds.push_back(run.seconds);
        std::printf("%s seed %u: %s after %.1f s\n", scene.c_str(), seed,
                    run.end == SweepRun::End::Won    ? "won"
                    : run.end == SweepRun::End::Lost ? "lost"
                                                     : "stuck",
                    run.seconds);
        EXPECT_NE(run.end, SweepRun::End::Stuck)
            << label << ": neither won nor lost after " << LevelSeconds << " s of play (doing "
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
    std::printf("%s seeds %u-%u: %d won, %d lost, %d stuck; median %.1f s\n", scene.c_str(), firstSeed,
                lastSeed, won, lost, stuck, median);
    RecordProperty("won", won);
    RecordProperty("lost", lost);
    RecordProperty("stuck", stuck);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, HumanSweep, ::testing::ValuesIn(SweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             const SweepCase& c = info.param;
                             return "Level" + std::to_string(c.level) + "Seeds" +
                                    std::to_string(c.firstSeed) + "To" +
                                    std::to_string(c.firstSeed + c.seeds - 1);
                         });

}  // namespace
