// The finished levels under the level map's markers, played the way a player meets them: a save on
// disk from a player who has finished levels 1 to 12 of a longer build, the first scene loaded as the
// app loads it, simulated fingers that scroll the map and tap a finished level, and the real loader,
// game-state controller, star keeper and wallet behind them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/CurrencySaveManager.h"
#include "engine/core/Log.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/FlowGame.h"
#include "game/flow/LevelProgress.h"
#include "game/progress/LevelStars.h"
#include "ui/FinishedLevelsList.h"
#include "ui/LosePanel.h"
#include "ui/MapLevelIndicator.h"
#include "ui/MapPanel.h"
#include "ui/WinPanel.h"

namespace Game::Flow::Testing {
namespace {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::PerksEventBus;
using CoreTemplate::Scripts::PerksEventType;
using Game::Progress::LevelStars;
using Game::UI::FinishedLevelsList;
using Game::UI::FinishedLevelTile;
using Game::UI::MapPanel;

/// Scenes of the test build: the first scene and 15 levels.
constexpr int Scenes = 16;
/// Coins the prepared save holds.
constexpr std::int32_t SavedCoins = 500;
/// Best stars of the prepared save, as stored: every level 1 to 12 has some.
constexpr const char* TwelveLevelsStars = "1:3,2:2,3:1,4:3,5:3,6:2,7:1,8:3,9:2,10:3,11:1,12:2";

/// Best stars of level n in TwelveLevelsStars.
std::int32_t StoredStars(std::int32_t level) {
    static const std::int32_t stars[] = {3, 2, 1, 3, 3, 2, 1, 3, 2, 3, 1, 2};
    return stars[level - 1];
}

/// The object named `name` under `root` (depth first), or nullptr.
Engine::SceneObject* Descendant(Engine::SceneObject& root, const std::string& name) {
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        Engine::SceneObject& child = root.Child(i);
        if (child.Name() == name)
            return &child;
        if (Engine::SceneObject* found = Descendant(child, name))
            return found;
    }
    return nullptr;
}

/// Best stars of `level` in a stored "levelStars" text ("level:stars" pairs; -1: not there).
std::int32_t StarsIn(const std::string& stored, std::int32_t level) {
    std::size_t start = 0;
    while (start <= stored.size()) {
        const std::size_t end = std::min(stored.find(',', start), stored.size());
        const std::string entry = stored.substr(start, end - start);
        if (const std::size_t colon = entry.find(':');
            colon != std::string::npos && entry.substr(0, colon) == std::to_string(level))
            return std::stoi(entry.substr(colon + 1));
        start = end + 1;
    }
    return -1;
}

/// What the data directory holds before the game starts.
struct Save {
    /// The player's level ("LevelToLoad" and "LevelToLoadDisplayed"); 0: a fresh install.
    std::int32_t level = 13;
    /// The JSON value stored under "levelStars" (nullopt: no such key).
    std::optional<std::string> levelStars = std::string("\"") + TwelveLevelsStars + "\"";
};

/// A game started on a prepared data directory, with fingers.
class Player {
public:
    explicit Player(const Save& save) : _data(_folder.DataDirectory() / "data") {
        std::filesystem::create_directories(_data);
        if (save.level > 0) {
            StorageTestSupport::WriteText(
                _data / Engine::Preferences::FileName,
                nlohmann::json{{SceneController::LevelToLoadKey, save.level},
                               {GameSceneController::LevelToLoadDisplayedKey, save.level}}
                    .dump());
            nlohmann::json file = nlohmann::json::parse(
                R"({"playerSaveData": {"money": 500, "gems": 0, "tickets": 0},
                    "perksSaveData": {"bombs": 3, "hint": 1}})");
            if (save.levelStars)
                file[LevelStars::SaveKey] = nlohmann::json::parse(*save.levelStars);
            StorageTestSupport::WriteText(_data / "save.json", file.dump());
        }
        Engine::Preferences::Reload();
        _game = std::make_unique<FlowGame>(BuildOf(Scenes), _data);
        _game->Start();
        EXPECT_TRUE(_game->StepUntilLoaded()) << "the first load did not finish";
    }

    FlowGame& Game() { return *_game; }
    const std::filesystem::path& Data() const { return _data; }

    MapPanel& Map() {
        auto* map = Game().World().GetWorld().FindFirst<MapPanel>(Engine::Include::Inactive);
        if (!map)
            throw std::runtime_error("the level has no MapPanel");
        return *map;
    }
    FinishedLevelsList& List() {
        FinishedLevelsList* list = Map().FinishedLevels();
        if (!list)
            throw std::runtime_error("the map has no FinishedLevelsList");
        return *list;
    }
    /// The screen rectangle the list is seen through.
    Engine::UiBox View() { return List().Scroll()->Viewport()->ScreenRect(); }
    /// Whether level `number`'s tile is shown with its centre inside the view.
    bool InSight(std::int32_t number) {
        const FinishedLevelTile* tile = List().TileOf(number);
        return tile && tile->Owner().ActiveInHierarchy() &&
               View().Contains(tile->Rect()->ScreenRect().Center());
    }

    /// A finger drags up the middle of the view from near its bottom to near its top (the content
    /// follows it up, bringing the levels below into sight), one step a frame.
    void SwipeUp() {
        const Engine::UiBox view = View();
        const float x = view.min.x + 0.1f * view.Size().x;  // beside the tiles' columns' middle
        const glm::vec2 from{x, view.min.y + 0.15f * view.Size().y};
        const glm::vec2 to{x, view.max.y - 0.15f * view.Size().y};
        Engine::SimulatedTouch& fingers = Engine::Touch::Get().Simulated();
        fingers.Down(0, from);
        Game().World().Step();
        constexpr int Steps = 12;
        for (int i = 1; i <= Steps; ++i) {
            fingers.Move(0, from + (to - from) * (static_cast<float>(i) / Steps));
            Game().World().Step();
        }
        fingers.Up(0);
        Game().World().Step();
    }
    /// Swipes until level `number` is in sight (at most `swipes` times); whether it is.
    bool ScrollTo(std::int32_t number, int swipes = 8) {
        for (int i = 0; i < swipes && !InSight(number); ++i)
            SwipeUp();
        return InSight(number);
    }
    /// A finger taps the middle of `tile`.
    void Tap(const FinishedLevelTile& tile) {
        Engine::SimulatedTouch& fingers = Engine::Touch::Get().Simulated();
        fingers.Down(0, tile.Rect()->ScreenRect().Center());
        Game().World().Step();
        fingers.Up(0);
        Game().World().Step();
    }

    /// Coins in the wallet.
    std::int32_t Coins() {
        return CoreTemplate::Scripts::ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>()
            .CurrencySaveData()
            .Money();
    }
    /// The save file as it stands on disk.
    nlohmann::json SaveOnDisk() {
        return nlohmann::json::parse(StorageTestSupport::ReadText(_data / "save.json"));
    }
    /// Log lines at `level` that name the "levelStars" key.
    std::size_t LinesNamingTheStars(Engine::LogLevel level) {
        const auto& entries = Game().World().Logs().Entries();
        return static_cast<std::size_t>(
            std::count_if(entries.begin(), entries.end(), [&](const Engine::LogEntry& e) {
                return e.level == level &&
                       e.message.find(std::string("\"") + LevelStars::SaveKey + "\"") != std::string::npos;
            }));
    }

private:
    Engine::Testing::TestWorld _folder;  // for a data directory of our own
    std::filesystem::path _data;
    std::unique_ptr<FlowGame> _game;
};

// Prediction: the map opens on its five markers with the player's level lowest, exactly as without
// finished levels; below them a finger scrolls through one tile per finished level, newest first,
// down to level 1, each tile lit with the level's best stars (none when the stars cannot be read,
// which the log says naming the key); a fresh install lists nothing and does not scroll.
TEST(LevelReplay, TheMapListsTheFinishedLevelsWithTheirBestStarsDownToLevelOne) {
    struct Case {
        const char* label;
        Save save;
        std::int32_t finished;
        bool starsRead;
        std::size_t warnings;  // naming "levelStars"
        std::size_t errors;    // naming "levelStars"
    } cases[] = {
        {"levels 1 to 12 finished", {}, 12, true, 0, 0},
        {"a fresh install", {0, std::nullopt}, 0, false, 0, 0},
        {"a save from before stars", {13, std::nullopt}, 12, false, 1, 0},
        {"stars stored as a number", {13, "42"}, 12, false, 0, 1},
        {"stars stored as nonsense", {13, "\"3:x,nine\""}, 12, false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Player player(c.save);
        MapPanel& map = player.Map();
        FinishedLevelsList& list = player.List();
        const std::int32_t level = c.save.level > 0 ? c.save.level : 1;
        ASSERT_EQ(player.Game().LoadedLevel(), level);
        EXPECT_TRUE(map.Owner().ActiveInHierarchy()) << "the map is the first screen";
        EXPECT_EQ(list.Count(), c.finished);
        EXPECT_EQ(player.LinesNamingTheStars(Engine::LogLevel::Warning), c.warnings);
        EXPECT_EQ(player.LinesNamingTheStars(Engine::LogLevel::Error), c.errors);

        // The map opens on the markers: the player's level is in sight, no finished level is.
        const Engine::UiBox view = player.View();
        std::vector<const Game::UI::MapLevelIndicator*> markers;
        for (const auto* marker : player.Game().World().GetWorld().FindAll<Game::UI::MapLevelIndicator>())
            if (marker->Owner().ActiveInHierarchy() && !marker->IsLocked())
                markers.push_back(marker);
        ASSERT_EQ(markers.size(), 1u) << "one unlocked marker";
        EXPECT_EQ(markers[0]->NumberText()->Text(), std::to_string(level));
        EXPECT_TRUE(view.Contains(markers[0]->Rect()->ScreenRect().Center()))
            << "the player's level in sight";
        for (std::int32_t n = 1; n <= c.finished; ++n)
            EXPECT_FALSE(player.InSight(n)) << "level " << n << " before any scroll";
        const glm::vec2 markerBefore = markers[0]->Rect()->ScreenRect().Center();

        // Swiping brings every finished level into sight on the way down, with its stars.
        std::map<std::int32_t, std::int32_t> seen;  // level → stars shown
        const auto look = [&] {
            for (std::int32_t n = 1; n <= c.finished; ++n)
                if (player.InSight(n))
                    seen[n] = list.TileOf(n)->ShownStars();
        };
        for (int swipe = 0; swipe < 6; ++swipe) {
            player.SwipeUp();
            look();
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.finished)) << "levels seen while scrolling";
        for (const auto& [n, stars] : seen) {
            EXPECT_EQ(stars, c.starsRead ? StoredStars(n) : 0) << "stars of level " << n;
            EXPECT_EQ(list.TileOf(n)->NumberText()->Text(), std::to_string(n));
        }
        // At the bottom the content has moved up by the whole band: the markers with it.
        const float moved = markers[0]->Rect()->ScreenRect().Center().y - markerBefore.y;
        EXPECT_NEAR(moved, list.BandHeight() * list.Scroll()->Content()->ScreenScale().y, 0.5f)
            << "pixels the markers moved";
        if (c.finished > 0) {
            EXPECT_TRUE(player.InSight(1)) << "the bottom of the list is level 1";
        } else {
            EXPECT_FALSE(list.Owner().ActiveInHierarchy()) << "no band for no levels";
        }
    }
}

// Prediction: however many levels are finished, the list makes tiles for the lines in sight only,
// and a still map draws the same picture frame after frame (the renderer then skips the frame).
TEST(LevelReplay, AHundredFinishedLevelsCostAScreenfulAndAStillListStaysClean) {
    Save save;
    save.level = 101;
    std::string stars;
    for (int n = 1; n <= 100; ++n)
        stars += (stars.empty() ? "" : ",") + std::to_string(n) + ":" + std::to_string(1 + n % 3);
    save.levelStars = "\"" + stars + "\"";
    // A build of 101 levels, each the flow test level.
    Engine::Testing::TestWorld folder;
    const std::filesystem::path data = folder.DataDirectory() / "data";
    std::filesystem::create_directories(data);
    StorageTestSupport::WriteText(data / Engine::Preferences::FileName,
                                  R"({"LevelToLoad": 101, "LevelToLoadDisplayed": 101})");
    StorageTestSupport::WriteText(data / "save.json", nlohmann::json{{LevelStars::SaveKey, stars}}.dump());
    Engine::Preferences::Reload();
    FlowGame game(BuildOf(102), data);
    game.Start();
    ASSERT_TRUE(game.StepUntilLoaded());
    auto* map = game.World().GetWorld().FindFirst<MapPanel>(Engine::Include::Inactive);
    ASSERT_NE(map, nullptr);
    FinishedLevelsList& list = *map->FinishedLevels();
    ASSERT_EQ(list.Count(), 100);

    const Engine::UiBox view = list.Scroll()->Viewport()->ScreenRect();
    const float lineHeightPixels = FinishedLevelsList::LineHeight * list.Scroll()->Content()->ScreenScale().y;
    // Lines that fit the view, plus the two cut at its edges.
    const auto mostTiles = static_cast<std::size_t>((view.Size().y / lineHeightPixels + 2.0f) *
                                                    static_cast<float>(FinishedLevelsList::Columns));
    auto& ui = game.World().GetWorld().GetSystem<Engine::UiSystem>();
    int movingFramesDrawn = 0;
    Engine::SimulatedTouch& fingers = Engine::Touch::Get().Simulated();
    std::size_t swipes = 0;
    while (!list.TileOf(1) && swipes < 20) {
        const glm::vec2 from{view.min.x + 10.0f, view.min.y + 0.1f * view.Size().y};
        fingers.Down(0, from);
        game.World().Step();
        for (int i = 1; i <= 10; ++i) {
            fingers.Move(0, from + glm::vec2(0.0f, 0.08f * view.Size().y * static_cast<float>(i)));
            game.World().Step();
            EXPECT_LE(list.Tiles().size(), mostTiles) << "tiles made while scrolling";
            movingFramesDrawn += ui.Dirty() ? 1 : 0;
        }
        fingers.Up(0);
        game.World().Step();
        ++swipes;
    }
    ASSERT_NE(list.TileOf(1), nullptr) << "level 1 reached after " << swipes << " swipes";
    EXPECT_EQ(list.TileOf(1)->ShownStars(), 2);
    EXPECT_LE(list.Tiles().size(), mostTiles);

    EXPECT_GT(movingFramesDrawn, 0) << "a moving list is drawn anew";
    game.World().Step(3);
    for (int frame = 0; frame < 5; ++frame) {
        game.World().Step();
        EXPECT_FALSE(ui.Dirty()) << "still frame " << frame;
    }
}

// Prediction: a tap on a finished level loads it straight into play, showing its own number; its
// win pays no coins and leaves the saved level and number where they were, keeps the better of the
// old and the new stars, and hides the win screen's coins; a retry stays on it; Next goes back to
// the player's level on its map.
TEST(LevelReplay, ATappedFinishedLevelIsReplayedForStarsOnlyAndNextGoesBackToThePlayersLevel) {
    struct Case {
        const char* label;
        std::int32_t level;
        bool bomb;          // a bomb thrown before the win (two stars)
        std::int32_t best;  // stored afterwards
    } cases[] = {
        {"level 3 (one star) won without help", 3, false, 3},
        {"level 7 (one star) won with a bomb", 7, true, 2},
        {"level 1 (three stars) won with a bomb", 1, true, 3},
        {"level 12 (two stars) won with a bomb", 12, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Player player(Save{});
        FlowGame& game = player.Game();
        const nlohmann::json progressBefore = player.SaveOnDisk().value(LevelProgress::key, nlohmann::json());
        ASSERT_TRUE(player.ScrollTo(c.level)) << "level " << c.level << " never came into sight";
        player.Tap(*player.List().TileOf(c.level));
        ASSERT_TRUE(game.StepUntilLoaded());

        EXPECT_EQ(game.LoadedLevel(), c.level) << "the tapped level is loaded";
        EXPECT_TRUE(game.Loader().Replaying());
        EXPECT_EQ(game.Loader().LevelToLoadDisplayed(), c.level) << "it shows its own number";
        EXPECT_FALSE(player.Map().Owner().ActiveInHierarchy()) << "straight into play";
        EXPECT_EQ(game.Controller().GameState(), GameStateEventType::GameplayDefault);

        // A retry is the same replay.
        game.Loader().ReloadScene();
        ASSERT_TRUE(game.StepUntilLoaded());
        EXPECT_EQ(game.LoadedLevel(), c.level) << "after a retry";
        EXPECT_TRUE(game.Loader().Replaying()) << "after a retry";
        EXPECT_EQ(game.Controller().GameState(), GameStateEventType::GameplayDefault) << "after a retry";

        if (c.bomb)
            PerksEventBus::Publish(PerksEventType::UseBomb);
        GameStateEventBus::Publish(GameStateEventType::WinGame, GameStateEventType::WinGame);
        EXPECT_EQ(player.Coins(), SavedCoins) << "a replay pays nothing";
        EXPECT_EQ(FlowGame::Pref(SceneController::LevelToLoadKey), 13);
        EXPECT_EQ(FlowGame::Pref(GameSceneController::LevelToLoadDisplayedKey), 13);
        EXPECT_EQ(game.Loader().Progress(), (LevelProgress{13, 13})) << "the player's level";
        const nlohmann::json saved = player.SaveOnDisk();
        EXPECT_EQ(saved["playerSaveData"]["money"], SavedCoins);
        EXPECT_EQ(saved.value(LevelProgress::key, nlohmann::json()), progressBefore);
        auto* keeper = game.World().GetWorld().FindFirst<LevelStars>(Engine::Include::Inactive);
        ASSERT_NE(keeper, nullptr);
        EXPECT_EQ(keeper->BestStars(c.level), c.best) << "best stars";
        const std::string storedStars = saved[LevelStars::SaveKey].get<std::string>();
        EXPECT_EQ(StarsIn(storedStars, c.level), c.best) << "stored: " << storedStars;
        EXPECT_EQ(StarsIn(storedStars, 5), 3) << "the other levels keep theirs";

        game.World().StepSeconds(4.0f, 1.0f / 60.0f);
        auto* win = game.World().GetWorld().FindFirst<Game::UI::WinPanel>(Engine::Include::Inactive);
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(win->Owner().ActiveInHierarchy()) << "the win screen";
        Engine::SceneObject* reward = Descendant(win->Owner(), "Reward");
        ASSERT_NE(reward, nullptr);
        EXPECT_FALSE(reward->ActiveInHierarchy()) << "no coins on the win screen";

        game.Loader().LoadNextLevel();
        ASSERT_TRUE(game.StepUntilLoaded());
        EXPECT_EQ(game.LoadedLevel(), 13) << "Next goes back to the player's level";
        EXPECT_FALSE(game.Loader().Replaying());
        EXPECT_EQ(game.Loader().LevelToLoadDisplayed(), 13);
        EXPECT_TRUE(player.Map().Owner().ActiveInHierarchy()) << "on its map";
        Engine::SceneObject* playText = Descendant(player.Map().PlayLevelButton()->Owner(), "Label");
        ASSERT_NE(playText, nullptr);
        EXPECT_EQ(playText->GetComponent<Engine::RichTextLabel>()->Text(), "LEVEL 13");
        EXPECT_EQ(player.List().Count(), 12) << "the same finished levels";
        EXPECT_EQ(player.Coins(), SavedCoins);
        EXPECT_EQ(FlowGame::Pref(GameSceneController::LevelToLoadDisplayedKey), 13);
    }
}

// Prediction: a replay that is lost offers, besides Retry (moved up to make room), a Map button that
// goes back to the player's own level on its map; a loss of the player's own level has no Map button,
// and its Retry stays where it was.
TEST(LevelReplay, ALostReplayLeadsBackToTheMapAndALostLevelOfOneOwnDoesNot) {
    struct Case {
        const char* label;
        bool replay;
    } cases[] = {{"a lost replay of level 3", true}, {"a loss of the player's level 13", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Player player(Save{});
        FlowGame& game = player.Game();
        if (c.replay) {
            ASSERT_TRUE(player.ScrollTo(3)) << "level 3 never came into sight";
            player.Tap(*player.List().TileOf(3));
        } else {
            game.Loader().ReloadScene();
        }
        ASSERT_TRUE(game.StepUntilLoaded());
        ASSERT_EQ(game.Loader().Replaying(), c.replay);
        auto* lose = game.World().GetWorld().FindFirst<Game::UI::LosePanel>(Engine::Include::Inactive);
        ASSERT_NE(lose, nullptr);
        ASSERT_NE(lose->MapButton(), nullptr);
        const glm::vec2 retryAtRest =
            lose->ReplayButton()->Owner().GetComponent<Engine::UiRect>()->AnchoredPosition();

        GameStateEventBus::Publish(GameStateEventType::LoseGame, GameStateEventType::LoseGame);
        game.World().StepSeconds(4.0f, 1.0f / 60.0f);
        ASSERT_TRUE(lose->Owner().ActiveInHierarchy()) << "the lose screen";
        Engine::SceneObject& map = lose->MapButton()->Owner();
        EXPECT_EQ(map.ActiveInHierarchy(), c.replay) << "the map button";
        const glm::vec2 retry =
            lose->ReplayButton()->Owner().GetComponent<Engine::UiRect>()->AnchoredPosition();
        EXPECT_EQ(retry.y > retryAtRest.y, c.replay) << "retry moves up only to make room";
        if (!c.replay)
            continue;

        Engine::SimulatedTouch& fingers = Engine::Touch::Get().Simulated();
        fingers.Down(0, map.GetComponent<Engine::UiRect>()->ScreenRect().Center());
        game.World().Step();
        fingers.Up(0);
        game.World().Step();
        ASSERT_TRUE(game.StepUntilLoaded());
        EXPECT_EQ(game.LoadedLevel(), 13) << "back to the player's level";
        EXPECT_FALSE(game.Loader().Replaying());
        EXPECT_TRUE(player.Map().Owner().ActiveInHierarchy()) << "on its map";
        EXPECT_EQ(player.Coins(), SavedCoins);
        EXPECT_EQ(FlowGame::Pref(SceneController::LevelToLoadKey), 13);
    }
}

}  // namespace
}  // namespace Game::Flow::Testing
