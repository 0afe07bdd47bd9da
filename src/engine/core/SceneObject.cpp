/*
 * Builds a scene object around its transform, keeps its cached activity in step with its
 * ancestors, and reports changes to its world. SetActive updates the flags of the whole subtree
 * first and only then lets the world activate or deactivate components.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/World.h"

namespace Engine {

SceneObject::SceneObject(std::string name) : _name(std::move(name)) {
    // Room for the transform and one more: most objects carry at least one component.
    _components.reserve(2);
    auto transform = std::make_unique<Transform>();
    transform->_owner = this;
    transform->_awoken = true;
    _transform = transform.get();
    _components.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Children go first, then the components; the transform was added first and goes last.
    _children.clear();
    while (!_components.empty())
        _components.pop_back();
}

// Reads the parent's cached flag, so that must be current; each object therefore updates itself
// before its children.
void SceneObject::RefreshActiveInHierarchy() {
    const SceneObject* parent = Parent();
    _activeInHierarchy = _activeSelf && (!parent || parent->_activeInHierarchy);
    for (const auto& child : _children)
        child->RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    // Taken before the change: under an inactive parent the effective state stays false, and the
    // world is not called.
    const bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    RefreshActiveInHierarchy();
    OnHierarchyActivationChanged(wasActive);
}

void SceneObject::OnHierarchyActivationChanged(bool wasActive) {
    const bool isActive = ActiveInHierarchy();
    if (wasActive == isActive || !_world)
        return;
    World& world = *_world;
    if (isActive) {
        std::vector<Component*> activated;
        world.CollectActivated(*this, activated);
        world.Activate(std::move(activated));
    } else {
        world.DeactivateHierarchy(*this);
    }
}

std::string SceneObject::Path() const {
    std::string path = _name;
    // Climbs to the root, putting each name in front: "Hand" becomes "Arm/Hand", then
    // "Body/Arm/Hand".
    for (const SceneObject* object = Parent(); object; object = object->Parent())
        path = object->_name + "/" + path;
    return path;
}

SceneObject* SceneObject::Parent() const {
    Transform* parent = _transform->Parent();
    return parent ? &parent->Owner() : nullptr;
}

// Searches direct children only; of equal names the first wins.
SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& child : _children) {
        if (child->_name == name)
            return child.get();
    }
    return nullptr;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref._owner = this;
    _components.push_back(std::move(component));
    // The world hears of the component only once its owner is set and it is stored.
    if (_world)
        _world->ComponentAttached(ref);
    return ref;
}

}  // namespace Engine
