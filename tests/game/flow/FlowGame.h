#pragma once

// The game as the executable starts it, for tests: a content folder of its own that links in the
// shipped scenes and prefabs, with a build list chosen by the test (and any scene files it
// writes), a fresh data directory (or a given one, to test what a restart keeps), recording
// analytics, ad mediation and haptics backends, and the first scene loaded the way the app loads
// it. Steps run at 1/60 s of game time.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "core/events/BusRecorder.h"
#include "engine/core/Application.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneParser.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/HapticsDevice.h"
#include "engine/sdk/RecordingAdMediation.h"
#include "engine/sdk/RecordingAnalytics.h"
#include "engine/sdk/RecordingHapticsDevice.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Slider.h"
#include "game/flow/GameController.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/SceneController.h"
#include "testing/GameTestWorld.h"

namespace Game::Flow::Testing {

/// The shipped build list: the first scene and the flow test level.
inline std::vector<std::string> ShippedBuild() {
    return {"scenes/first.json", "scenes/flow-test-level.json"};
}

/// A build of `count` scenes: the first scene, then the flow test level at every other index.
inline std::vector<std::string> BuildOf(int count) {
    std::vector<std::string> scenes{"scenes/first.json"};
    for (int i = 1; i < count; ++i)
        scenes.push_back("scenes/flow-test-level.json");
    return scenes;
}

class FlowGame {
public:
    static inline const std::filesystem::path ShippedContent = BOLTFALL_CONTENT_DIR;
    /// Frames a load may take before the helpers give up (a load takes about 40).
    static constexpr int FrameLimit = 600;

    /// `dataDirectory` empty: a fresh one, removed afterwards.
    explicit FlowGame(std::vector<std::string> build, std::filesystem::path dataDirectory = {})
        : _world(dataDirectory.empty() ? std::make_unique<Game::Testing::GameTestWorld>()
                                       : std::make_unique<Game::Testing::GameTestWorld>(dataDirectory)) {
        Engine::ProjectSettings::Tags();  // read the shipped settings before the content folder moves
        // Kept beside the preferences; a data directory reused by a later game gets a folder anew.
        _content = _world->DataDirectory() / "content";
        std::filesystem::remove_all(_content);
        // Copies, not links: a link inside the content folder may not lead out of it.
        std::filesystem::create_directories(_content);
        std::filesystem::copy(ShippedContent / "prefabs", _content / "prefabs",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy(ShippedContent / "scenes", _content / "scenes",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(ShippedContent / "settings.json", _content / "settings.json");
        UseOpeningRandomRange();
        WriteBuild(build);
        _previousContent = Engine::Application::ContentDirectory();
        Engine::Application::SetContentDirectory(_content);
        Engine::ClearPrefabCache();
        Scenes().SetContentRoot(_content);

        auto analyticsBackend = std::make_unique<Engine::RecordingAnalytics>();
        analytics = analyticsBackend.get();
        Engine::Analytics::SetCurrent(std::move(analyticsBackend));
        auto adsBackend = std::make_unique<Engine::RecordingAdMediation>();
        ads = adsBackend.get();
        Engine::AdMediation::SetCurrent(std::move(adsBackend));
        auto hapticsBackend = std::make_unique<Engine::RecordingHapticsDevice>();
        haptics = hapticsBackend.get();
        Engine::HapticsDevice::SetCurrent(std::move(hapticsBackend));
    }

    ~FlowGame() {
        _world.reset();
        Engine::Analytics::SetCurrent(nullptr);
        Engine::AdMediation::SetCurrent(nullptr);
        Engine::HapticsDevice::SetCurrent(nullptr);
        Engine::Application::SetContentDirectory(_previousContent);
        Engine::ClearPrefabCache();
    }
    FlowGame(const FlowGame&) = delete;
    FlowGame& operator=(const FlowGame&) = delete;

    /// Writes a scene or prefab file into the content folder (`relative` as build.json names it).
    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = _content / relative;
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::remove(file);  // may be a copy of a shipped file
        std::ofstream(file) << text;
    }

    /// Puts the shipped scene `scene` (content-relative) in the flow test level's place, so a
    /// ShippedBuild() game plays it.
    void WriteShippedLevel(const std::string& scene) {
        std::ifstream in(ShippedContent / scene);
        Write("scenes/flow-test-level.json",
              std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }

    /// Loads build index 0 now, as the app does before its first frame.
    void Start() { Scenes().LoadScene(0); }

    /// Runs frames until no load is under way (the loading panel is down and the scene manager
    /// idle); false if that did not happen within FrameLimit frames.
    bool StepUntilLoaded() {
        for (int frame = 0; frame < FrameLimit; ++frame) {
            _world->Step();
            if (!IsLoading())
                return true;
        }
        return false;
    }
    /// Whether the loading panel is up or a scene operation is queued.
    bool IsLoading() { return LoadingPanel().ActiveSelf() || Scenes().Busy(); }

    GameSceneController& Loader() {
        auto* loader = dynamic_cast<GameSceneController*>(SceneController::Existing());
        EXPECT_NE(loader, nullptr) << "the first scene has no GameSceneController";
        return *loader;
    }
    GameController& Controller() {
        GameController* controller = GameController::Existing();
        EXPECT_NE(controller, nullptr) << "the first scene has no GameController";
        return *controller;
    }
    Engine::SceneObject& LoadingPanel() { return Find("LoadingPanel"); }
    Engine::Slider& Slider() { return *Find("Slider").GetComponent<Engine::Slider>(); }

    /// Build index of the level scene loaded beside the first scene (-1: none, -2: several).
    std::int32_t LoadedLevel() {
        std::int32_t level = -1;
        for (Engine::Scene* scene : _world->GetWorld().Scenes()) {
            if (scene->BuildIndex() > 0)
                level = level == -1 ? scene->BuildIndex() : -2;
        }
        return level;
    }
    /// The loaded level scene (nullptr: none).
    Engine::Scene* LevelScene() {
        for (Engine::Scene* scene : _world->GetWorld().Scenes()) {
            if (scene->BuildIndex() > 0)
                return scene;
        }
        return nullptr;
    }

    /// A stored integer preference, or `absent` when the key is not stored.
    static std::int32_t Pref(const char* key, std::int32_t absent = -1) {
        return Engine::Preferences::HasKey(key) ? Engine::Preferences::GetInt(key) : absent;
    }

    Game::Testing::GameTestWorld& World() { return *_world; }
    Engine::SceneManager& Scenes() { return _world->GetWorld().GetSystem<Engine::SceneManager>(); }
    const std::filesystem::path& Content() const { return _content; }

    /// The first active object of this name in the loaded scenes (fails the test when absent).
    Engine::SceneObject& Find(const std::string& name) {
        Engine::SceneObject* found = nullptr;
        _world->GetWorld().VisitObjects(Engine::Include::Inactive, [&](const Engine::SceneObject& object) {
            if (object.Name() == name)
                found = const_cast<Engine::SceneObject*>(&object);
            return found == nullptr;
        });
        EXPECT_NE(found, nullptr) << "no object named " << name;
        return *found;
    }

    /// The backends the game talks to, recording.
    Engine::RecordingAnalytics* analytics = nullptr;
    Engine::RecordingAdMediation* ads = nullptr;
    Engine::RecordingHapticsDevice* haptics = nullptr;

private:
    // The flow tests make small builds of their own: past their end they draw from the opening's
    // range, 2 to 9, whatever range the shipped first scene sets for the shipped build's levels.
    void UseOpeningRandomRange() {
        const std::filesystem::path first = _content / "scenes" / "first.json";
        std::ifstream in(first);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::size_t key = text.find("\"randomLevelsRange\"");
        const std::size_t open = key == std::string::npos ? key : text.find('{', key);
        const std::size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos)
            return;
        text.replace(open, close + 1 - open, R"({"x": 2, "y": 9})");
        Write("scenes/first.json", text);
    }

    void WriteBuild(const std::vector<std::string>& build) {
        std::string list;
        for (const std::string& scene : build)
            list += (list.empty() ? "\"" : ", \"") + scene + "\"";
        std::ofstream(_content / "build.json") << "{\"scenes\": [" << list << "]}";
    }

    std::unique_ptr<Game::Testing::GameTestWorld> _world;
    std::filesystem::path _content;
    std::filesystem::path _previousContent;
};

}  // namespace Game::Flow::Testing
