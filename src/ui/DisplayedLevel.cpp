#include "ui/DisplayedLevel.h"

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/SceneController.h"
#include "ui/MainCanvas.h"

namespace Game::UI {

namespace {
// The loader of the first scene, never made here: a loader made on demand would load the stored
// level beside the one already on screen.
Game::Flow::SceneController* Loader() {
    Game::Flow::SceneController* loader = Game::Flow::SceneController::Existing();
    if (!loader) {
        Engine::Log::Warning("No level loader is running; the UI shows level " +
                             std::to_string(LevelStartedAlone()));
    }
    return loader;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code code;
    return std::filesystem::weakly_canonical(a, code) == std::filesystem::weakly_canonical(b, code);
}
}  // namespace

std::int32_t LevelStartedAlone() {
    if (!Engine::World::HasCurrent())
        return 1;
    Engine::World& world = Engine::World::Current();
    Engine::SceneManager& manager = world.GetSystem<Engine::SceneManager>();
    try {
        const Engine::BuildList& build = manager.Build();
        for (const Engine::Scene* scene : world.Scenes()) {
            if (scene->Path().empty())
                continue;
            // Build index 0 is the first scene, which holds the loader; the levels follow it.
            for (std::int32_t index = 1; index < build.Count(); ++index) {
                if (SameFile(scene->Path(), manager.ContentRoot() / build.ScenePath(index)))
                    return index;
            }
        }
    } catch (const std::exception&) {
        // A broken build list was reported where it was read; the first level stands in.
    }
    return 1;
}

std::int32_t LevelToLoad() {
    const Game::Flow::SceneController* loader = Loader();
    return loader ? loader->LevelToLoad() : LevelStartedAlone();
}

std::int32_t DisplayedLevel() {
    if (MainCanvas* canvas = MainCanvas::Existing())
        return canvas->LevelDisplayed();
    return LoaderDisplayedLevel();
}

std::int32_t LoaderDisplayedLevel() {
    const Game::Flow::SceneController* loader = Loader();
    if (!loader)
        return LevelStartedAlone();
    if (const auto* game = dynamic_cast<const Game::Flow::GameSceneController*>(loader))
        return game->LevelToLoadDisplayed();
    Engine::Log::Warning("The level loader keeps no displayed level number; showing the level to load");
    return loader->LevelToLoad();
}

namespace {
// Starts `file` alone in place of every loaded scene, in play as a level started alone is. The load
// runs after this frame's updates, so the button asking for it is not destroyed under its click.
void StartAlone(const std::filesystem::path& file) {
    MainCanvas::SetOpenInPlay(true);
    Engine::World::Current().GetSystem<Engine::SceneManager>().LoadSceneFileAsync(file,
                                                                                  Engine::LoadMode::Single);
}

// The file of the scene `caller` belongs to, or empty (after logging) when it came from none.
std::filesystem::path OwnFile(const Engine::Component& caller, const char* who) {
    const Engine::Scene* scene = caller.Owner().GetScene();
    if (!scene || scene->Path().empty()) {
        Engine::Log::Error(std::string(who) +
                           ": no level loader is running and the level has no file; nothing is loaded");
        return {};
    }
    return scene->Path();
}
}  // namespace

void ReloadLevel(const Engine::Component& caller, const char* who) {
    if (Game::Flow::SceneController* loader = Game::Flow::SceneController::Existing()) {
        loader->ReloadScene();
        return;
    }
    if (const std::filesystem::path file = OwnFile(caller, who); !file.empty())
        StartAlone(file);
}

void LoadNextLevel(const Engine::Component& caller, const char* who) {
    if (Game::Flow::SceneController* loader = Game::Flow::SceneController::Existing()) {
        loader->LoadNextLevel();
        return;
    }
    const std::filesystem::path file = OwnFile(caller, who);
    if (file.empty())
        return;
    Engine::SceneManager& manager = Engine::World::Current().GetSystem<Engine::SceneManager>();
    try {
        const Engine::BuildList& build = manager.Build();
        for (std::int32_t index = 1; index < build.Count(); ++index) {
            if (!SameFile(file, manager.ContentRoot() / build.ScenePath(index)))
                continue;
            // After the last level the first comes round again.
            const std::int32_t next = index + 1 < build.Count() ? index + 1 : 1;
            StartAlone(manager.ContentRoot() / build.ScenePath(next));
            return;
        }
    } catch (const std::exception&) {
        // A broken build list was reported where it was read.
    }
    // A scene outside the build has no next level: it is played again.
    StartAlone(file);
}

}  // namespace Game::UI
