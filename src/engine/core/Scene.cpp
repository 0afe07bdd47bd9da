/*
 * Sets up a scene's identity and lists its root objects as raw pointers; the scene keeps
 * ownership, and the list is a snapshot.
 */
#include "engine/core/Scene.h"

namespace Engine {

Scene::Scene(std::string name, std::int32_t buildIndex, std::string path)
    : _name(std::move(name)), _buildIndex(buildIndex), _path(std::move(path)) {}

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& root : _roots)
        roots.push_back(root.get());
    return roots;
}

}  // namespace Engine
