#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/SceneBuilder.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

constexpr float ParsedProgress = 0.9f;
// A load is built in the frame hook after the one that first saw it, waiting for its worker then
// if need be, and never earlier even when its worker was quick: loads finish after the same number
// of frames on any machine and under any load, so that runs at a fixed step replay exactly.
constexpr int FramesBeforeWaiting = 1;

// Scenes parse on a worker thread. A browser build without threads parses on the main thread
// instead, when the result is first waited for (the load then costs that frame).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch ParseLaunch = std::launch::deferred;
#else
constexpr std::launch ParseLaunch = std::launch::async;
#endif

// A wait of zero seconds only polls. The future must be valid, which the caller checks first
// because unloads have none.
bool Ready(std::future<ParseResult>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

SceneManager::SceneManager(World& world) : _world(world), _contentRoot(Application::ContentDirectory()) {}

SceneManager::~SceneManager() {
    // Workers only read files; wait for them so none outlives the manager.
    for (Pending& pending : _queue) {
        // Unloads never had a worker, and waiting on a future without shared state is undefined.
        if (pending.parsing.valid())
            pending.parsing.wait();
    }
}

SceneManager& SceneManager::Get() {
    return World::Current().GetSystem<SceneManager>();
}

void SceneManager::SetContentRoot(fs::path root) {
    _contentRoot = std::move(root);
    // This destroys the cached list, so references that Build() returned earlier must not be used
    // any more.
    _build.reset();
}

const BuildList& SceneManager::Build() {
    // If Load throws, _build stays empty and the next call tries to read the file again.
    if (!_build)
        _build = BuildList::Load(_contentRoot / "build.json");
    return *_build;
}

fs::path SceneManager::Resolve(const fs::path& file) const {
    return file.is_absolute() ? file : _contentRoot / file;
}

// The operation is finished from the start and never enters the queue, so it does not make the
// manager busy. It logs here because AfterLateUpdate only logs queued operations.
std::shared_ptr<SceneOperation> SceneManager::Failed(SceneOperation::Kind kind, std::int32_t buildIndex,
                                                     ContentProblem problem) {
    auto operation = std::make_shared<SceneOperation>(kind);
    operation->_buildIndex = buildIndex;
    operation->_problems.push_back(std::move(problem));
    operation->_done = true;
    operation->_progress = 1.0f;
    Log::Error(operation->Error());
    return operation;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::int32_t buildIndex, LoadMode mode) {
    try {
        const BuildList& build = Build();
        if (!build.Contains(buildIndex)) {
            return Failed(SceneOperation::Kind::Load, buildIndex,
                          {"build.json", "", "scenes",
                           "build index " + std::to_string(buildIndex) + " is out of range (the build has " +
                               std::to_string(build.Count()) + " scenes)"});
        }
        return StartLoad(_contentRoot / build.ScenePath(buildIndex), buildIndex, mode);
    } catch (const SceneLoadError& error) {
        // Build() throws when the build list is broken; the operation carries the first of the
        // problems.
        return Failed(SceneOperation::Kind::Load, buildIndex, error.Problems().front());
    }
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneFileAsync(const fs::path& file, LoadMode mode) {
    // The index -1 stands for a scene that was requested by file and not through the build list.
    return StartLoad(Resolve(file), -1, mode);
}

std::shared_ptr<SceneOperation> SceneManager::StartLoad(fs::path file, std::int32_t buildIndex,
                                                        LoadMode mode) {
    // The settings file is read lazily; read it here, on the main thread, before a worker needs it.
    try {
        ProjectSettings::Tags();
    } catch (const std::exception& error) {
        return Failed(SceneOperation::Kind::Load, buildIndex, {"settings.json", "", "", error.what()});
    }
    Pending pending;
    pending.operation = std::make_shared<SceneOperation>(SceneOperation::Kind::Load);
    pending.operation->_buildIndex = buildIndex;
    pending.mode = mode;
    pending.path = file.generic_string();
    pending.parsing = std::async(
        ParseLaunch, [parser = SceneParser(_contentRoot), file] { return parser.ParseSceneFile(file); });
    _queue.push_back(std::move(pending));
    return _queue.back().operation;
}

Scene& SceneManager::LoadScene(std::int32_t buildIndex, LoadMode mode) {
    const BuildList& build = Build();
    if (!build.Contains(buildIndex)) {
        throw SceneLoadError(
            {{"build.json", "", "scenes",
              "build index " + std::to_string(buildIndex) + " is out of range (the build has " +
                  std::to_string(build.Count()) + " scenes)"}});
    }
    const fs::path file = _contentRoot / build.ScenePath(buildIndex);
    // Parses and builds within this call, so the scene is there before any load that is still
    // waiting in the queue.
    return BuildParsed(SceneParser(_contentRoot).ParseSceneFile(file), buildIndex, file.generic_string(),
                       mode);
}

Scene& SceneManager::LoadSceneFile(const fs::path& file, LoadMode mode) {
    const fs::path resolved = Resolve(file);
    return BuildParsed(SceneParser(_contentRoot).ParseSceneFile(resolved), -1, resolved.generic_string(),
                       mode);
}

Scene& SceneManager::BuildParsed(ParseResult parsed, std::int32_t buildIndex, const std::string& path,
                                 LoadMode mode) {
    if (!parsed.Ok())
        throw SceneLoadError(std::move(parsed.problems));
    // The old scenes are unloaded by the builder only once the new one built without a problem.
    Scene& scene =
        SceneBuilder(_world, _contentRoot)
            .BuildScene(parsed.scene, buildIndex, path, /*replaceOthers*/ mode == LoadMode::Single);
    // Only the first load that succeeds starts the clock; a failed one has thrown before this
    // point, and later ones leave the clock running.
    if (!_levelClockStarted) {
        _levelClockStarted = true;
        _world.StartLevelClock();
    }
    return scene;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::int32_t buildIndex) {
    Pending pending;
    pending.operation = std::make_shared<SceneOperation>(SceneOperation::Kind::Unload);
    pending.operation->_buildIndex = buildIndex;
    // Only the index is stored. The scene is looked up when the operation's turn comes, so it may
    // still be waiting to load now.
    pending.unloadIndex = buildIndex;
    _queue.push_back(std::move(pending));
    return _queue.back().operation;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
    Pending pending;
    pending.operation = std::make_shared<SceneOperation>(SceneOperation::Kind::Unload);
    // Read now, while the caller's reference is valid, since the scene may be gone when the unload
    // runs.
    pending.operation->_buildIndex = scene.BuildIndex();
    // Unload only compares this address with the loaded scenes and does not read through it.
    pending.unloadScene = &scene;
    _queue.push_back(std::move(pending));
    return _queue.back().operation;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadUnusedAssets() {
    Log::Debug("UnloadUnusedAssets: assets are reference-counted and released with their last user");
    auto operation = std::make_shared<SceneOperation>(SceneOperation::Kind::ReleaseAssets);
    operation->_done = true;
    operation->_progress = 1.0f;
    return operation;
}

void SceneManager::AfterLateUpdate() {
    // In request order: a later operation waits for every earlier one, so scenes load in the
    // order they were asked for whatever the parsing times.
    while (!_queue.empty()) {
        Pending& pending = _queue.front();
        if (pending.parsing.valid()) {
            // Counting starts when a load reaches the front. With loads A and B queued, the first
            // call raises A's count from 0 to 1 and returns, the second builds A and counts B, and
            // the third builds B. Unloads skip this, so several can finish in one call.
            if (pending.framesWaited++ < FramesBeforeWaiting) {
                // Looks at the whole queue, so loads further back also show that their file is
                // parsed. The maximum keeps progress from falling.
                for (Pending& later : _queue) {
                    if (later.parsing.valid() && Ready(later.parsing)) {
                        later.operation->_progress = std::max(later.operation->_progress, ParsedProgress);
                    }
                }
                return;
            }
            // Blocks until the worker is done if it is still parsing.
            ParseResult parsed = pending.parsing.get();
            Finish(pending, std::move(parsed));
        } else {
            Unload(pending);
        }
        // Set after a failure as well: done means finished, and the problems tell whether it
        // worked.
        pending.operation->_done = true;
        pending.operation->_progress = 1.0f;
        if (pending.operation->Failed())
            Log::Error(pending.operation->Error());
        // Removed last, because `pending` refers to this element. Callers that hold the operation
        // keep it alive.
        _queue.pop_front();
    }
}

void SceneManager::Finish(Pending& pending, ParseResult parsed) {
    SceneOperation& operation = *pending.operation;
    try {
        // BuildParsed throws before the assignment on failure, so _scene is only set for a scene
        // that was built.
        operation._scene = &BuildParsed(std::move(parsed), operation._buildIndex, pending.path, pending.mode);
    } catch (const SceneLoadError& error) {
        operation._problems = error.Problems();
    }
}

void SceneManager::Unload(Pending& pending) {
    SceneOperation& operation = *pending.operation;
    Scene* scene = nullptr;
    const std::vector<Scene*> scenes = _world.Scenes();
    if (pending.unloadIndex) {
        // Earlier operations have finished by now, so a load of scene 3 followed at once by an
        // unload of scene 3 finds the scene, provided the load succeeded.
        scene = _world.FindSceneByBuildIndex(*pending.unloadIndex);
        if (!scene) {
            operation._problems.push_back(
                {"build.json", "", "scenes",
                 "no scene with build index " + std::to_string(*pending.unloadIndex) + " is loaded"});
            return;
        }
    } else {
        auto it = std::find(scenes.begin(), scenes.end(), pending.unloadScene);
        if (it == scenes.end()) {
            operation._problems.push_back({"", "", "", "the scene to unload is not loaded"});
            return;
        }
        // The pointer is taken from the world's list because unloadScene is const and unloading
        // needs a mutable scene.
        scene = *it;
    }
    _world.UnloadSceneNow(*scene);
}

}  // namespace Engine
