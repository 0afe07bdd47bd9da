#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace Engine {

/// A loaded scene: it owns its root objects (and through them everything under them).
class Scene {
public:
    Scene(std::string name, std::int32_t buildIndex, std::string path);
    ~Scene();

    const std::string& Name() const { return _name; }
    /// Index in the build list, or -1 for scenes made in code or loaded from a file outside it.
    std::int32_t BuildIndex() const { return _buildIndex; }
    /// The file the scene came from ("" for scenes made in code).
    const std::string& Path() const { return _path; }
    /// False while the scene is still being built or after its unload began.
    bool IsLoaded() const { return _loaded; }

    std::size_t RootCount() const { return _roots.size(); }
    SceneObject& Root(std::size_t index) const { return *_roots[index]; }
    std::vector<SceneObject*> RootObjects() const;

private:
    friend class World;
    friend class Transform;
    friend class SceneObject;

    std::string _name;
    std::int32_t _buildIndex;
    std::string _path;
    bool _loaded = false;
    std::vector<std::unique_ptr<SceneObject>> _roots;
};

}  // namespace Engine
