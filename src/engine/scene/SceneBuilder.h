#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ContentProblem.h"
#include "engine/scene/SceneDescription.h"

namespace Engine {

/// Turns descriptions into live objects on the main thread, all or nothing.
///
/// The roots are built inactive, so no component wakes while fields are still being read;
/// references resolve once every object exists. Only when every field was read do the roots take
/// their place and their own active flags, inside one World::Batch, so the whole set wakes in
/// execution-priority order. On any problem the roots are destroyed with everything under them
/// (no callback ran on those components) and SceneLoadError lists every problem found.
class SceneBuilder {
public:
    /// Prefab paths inside template fields are checked against `contentRoot`.
    explicit SceneBuilder(World& world, std::filesystem::path contentRoot);

    /// Builds the roots of `description` at the end of `scene`'s roots, or under `parent`.
    /// Returns the new roots in file order.
    std::vector<SceneObject*> Build(const SceneDescription& description, Scene& scene,
                                    Transform* parent = nullptr);

    /// A new scene holding `description`; on failure the scene is removed again and SceneLoadError
    /// thrown. With `replaceOthers`, every other loaded scene is unloaded once the build succeeded,
    /// before the new roots wake (a failed build leaves the loaded scenes as they were).
    Scene& BuildScene(const SceneDescription& description, std::int32_t buildIndex, std::string path,
                      bool replaceOthers = false);

    /// Like Build, but reports problems instead of throwing (the content check). The objects are
    /// only kept when there is no problem.
    std::vector<ContentProblem> TryBuild(const SceneDescription& description, Scene& scene,
                                         std::vector<SceneObject*>* roots = nullptr);

private:
    // Makes the roots (inactive) in `scene`; returns none and keeps the problems if any field failed.
    std::vector<SceneObject*> Construct(const SceneDescription& description, Scene& scene);
    // Moves the roots under `parent` (if any) and activates them as one batch.
    void Place(const SceneDescription& description, const std::vector<SceneObject*>& roots,
               Transform* parent);
    std::vector<ContentProblem> TakeProblems();

    World& _world;
    std::filesystem::path _contentRoot;
    std::vector<ContentProblem> _problems;
};

/// Copies the prefab file `path` (relative to the content directory) under `parent`, or into the
/// active scene. Throws SceneLoadError when the prefab cannot be read or built.
SceneObject& InstantiatePrefab(const std::string& path, Transform* parent = nullptr);

}  // namespace Engine
