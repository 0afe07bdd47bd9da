#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneOperation.h"
#include "engine/scene/SceneParser.h"

namespace Engine {

/// Whether a load keeps the loaded scenes or replaces them.
enum class LoadMode : std::int32_t {
    /// The new scene is added beside the loaded ones.
    Additive = 0,
    /// Every scene but the persistent one is unloaded first (objects marked persistent survive).
    Single = 1,
};

/// Loads and unloads scenes of the build list or of any file. One per world:
/// `world.GetSystem<SceneManager>()`. Operations run in the order requested: a load parses on a
/// worker thread, then builds on the main thread in the frame hook after LateUpdate; an unload
/// happens in that hook too. An operation at the head of the queue is done by the end of the
/// second frame after it was requested (the hook waits for a slow worker then). A failed load
/// logs its error and leaves no object behind.
class SceneManager : public WorldSystem {
public:
    explicit SceneManager(World& world);
    ~SceneManager() override;

    /// The scene manager of the current world.
    static SceneManager& Get();

    /// The folder that holds build.json, scenes/ and prefabs/ (default: Application::ContentDirectory()).
    const std::filesystem::path& ContentRoot() const { return _contentRoot; }
    /// Points the manager at another content folder (test fixtures); the build list is read again.
    void SetContentRoot(std::filesystem::path root);

    /// The build list (read from build.json on first use; throws SceneLoadError if it is broken).
    const BuildList& Build();
    /// Number of scenes in the build.
    std::int32_t SceneCountInBuild() { return Build().Count(); }

    /// Starts loading the scene of `buildIndex`. Never throws: problems (an index out of range, a
    /// broken file) end the operation as failed.
    std::shared_ptr<SceneOperation> LoadSceneAsync(std::int32_t buildIndex,
                                                   LoadMode mode = LoadMode::Additive);
    /// Starts loading a scene file (absolute, or relative to the content folder).
    std::shared_ptr<SceneOperation> LoadSceneFileAsync(const std::filesystem::path& file,
                                                       LoadMode mode = LoadMode::Additive);
    /// Loads the scene of `buildIndex` now; throws SceneLoadError (nothing is left behind).
    Scene& LoadScene(std::int32_t buildIndex, LoadMode mode = LoadMode::Additive);
    /// Loads a scene file now; throws SceneLoadError (nothing is left behind).
    Scene& LoadSceneFile(const std::filesystem::path& file, LoadMode mode = LoadMode::Additive);

    /// Starts unloading the loaded scene of `buildIndex`; fails if none is loaded when its turn comes.
    std::shared_ptr<SceneOperation> UnloadSceneAsync(std::int32_t buildIndex);
    /// Starts unloading `scene`.
    std::shared_ptr<SceneOperation> UnloadSceneAsync(Scene& scene);

    /// Releases assets no loaded scene uses. Assets are shared and reference-counted already, so
    /// this only logs; the operation is done at once.
    std::shared_ptr<SceneOperation> UnloadUnusedAssets();

    /// Whether an operation is waiting or running.
    bool Busy() const { return !_queue.empty(); }

    /// Advances the queued operations (the world calls it after LateUpdate every frame).
    void AfterLateUpdate() override;

private:
    struct Pending {
        std::shared_ptr<SceneOperation> operation;
        LoadMode mode = LoadMode::Additive;
        std::string path;                  // scene file as given to the scene
        std::future<ParseResult> parsing;  // loads
        std::optional<std::int32_t> unloadIndex;
        const Scene* unloadScene = nullptr;  // unloads of a given scene
        int framesWaited = 0;
    };

    std::shared_ptr<SceneOperation> StartLoad(std::filesystem::path file, std::int32_t buildIndex,
                                              LoadMode mode);
    std::shared_ptr<SceneOperation> Failed(SceneOperation::Kind kind, std::int32_t buildIndex,
                                           ContentProblem problem);
    // Builds a parsed scene (replacing the loaded ones in Single mode, only once it built) and
    // starts the level clock; throws SceneLoadError, leaving the loaded scenes untouched.
    Scene& BuildParsed(ParseResult parsed, std::int32_t buildIndex, const std::string& path, LoadMode mode);
    // Builds a parsed scene; fills the operation's problems on failure.
    void Finish(Pending& pending, ParseResult parsed);
    void Unload(Pending& pending);
    std::filesystem::path Resolve(const std::filesystem::path& file) const;

    World& _world;
    std::filesystem::path _contentRoot;
    std::optional<BuildList> _build;
    std::deque<Pending> _queue;
    bool _levelClockStarted = false;
};

}  // namespace Engine
