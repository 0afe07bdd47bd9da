#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;
class World;

/// Whether queries see components on inactive objects.
enum class Include : std::int32_t { ActiveOnly = 0, Inactive = 1 };

/// A node of a scene: a name, a tag, a layer, an active flag, a transform, components and children.
/// It owns its components and its children; its scene (or parent) owns it.
class SceneObject : public Object {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    /// Layer index 0..31 (names come from the project settings).
    std::int32_t Layer() const { return _layer; }
    void SetLayer(std::int32_t layer) { _layer = layer; }

    bool ActiveSelf() const { return _activeSelf; }
    /// Active itself and every ancestor active. Kept up to date by SetActive and re-parenting, so
    /// the per-frame walks over every component ask it without climbing the parent chain.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    /// Activates or deactivates the object; OnEnable / OnDisable run for the affected components.
    void SetActive(bool active);

    Transform& GetTransform() { return *_transform; }
    const Transform& GetTransform() const { return *_transform; }
    Scene* GetScene() const { return _scene; }
    /// The world that made this object (and owns it through its scene).
    World& GetWorld() const { return *_world; }
    /// Whether Destroy was called and the end of the frame has not come yet.
    bool PendingDestroy() const { return _pendingDestroy; }
    /// "Root/Child/Grandchild": names from the root down, for messages.
    std::string Path() const;

    /// Adds a component of type T; it wakes at once when the object is active in the hierarchy.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    /// Adds a component made elsewhere (the component registry, a copied template).
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    /// The first component of type T (or implementing interface T) on this object, or nullptr.
    template <typename T>
    T* GetComponent() const {
        for (const auto& component : _components) {
            if (auto* found = dynamic_cast<T*>(component.get()))
                return found;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& component : _components) {
            if (auto* found = dynamic_cast<T*>(component.get()))
                result.push_back(found);
        }
        return result;
    }
    /// This object, then its descendants depth first in child order; inactive ones only with
    /// Include::Inactive.
    template <typename T>
    T* GetComponentInChildren(Include include = Include::ActiveOnly) const {
        T* found = nullptr;
        VisitHierarchy(include, [&](const SceneObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(Include include = Include::ActiveOnly) const {
        std::vector<T*> result;
        VisitHierarchy(include, [&](const SceneObject& object) {
            for (T* component : object.GetComponents<T>())
                result.push_back(component);
            return true;
        });
        return result;
    }
    /// This object, then its parent, up to the root.
    template <typename T>
    T* GetComponentInParent(Include include = Include::ActiveOnly) const {
        for (const SceneObject* object = this; object; object = object->Parent()) {
            if (include == Include::ActiveOnly && !object->ActiveInHierarchy())
                continue;
            if (T* found = object->GetComponent<T>())
                return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    SceneObject* Parent() const;
    std::size_t ChildCount() const { return _children.size(); }
    SceneObject& Child(std::size_t index) const { return *_children[index]; }
    /// The first direct child with this name, or nullptr.
    SceneObject* FindChild(std::string_view name) const;

    /// Calls `visit(object)` on this object and its descendants in pre-order; `visit` returns
    /// false to stop. Inactive objects (and what is under them) are skipped with Include::ActiveOnly.
    template <typename Visit>
    bool VisitHierarchy(Include include, Visit&& visit) const {
        if (include == Include::ActiveOnly && !ActiveInHierarchy())
            return true;
        return VisitSubtree(include == Include::ActiveOnly, visit);
    }

private:
    // Below an object active in the hierarchy, a child's own flag decides; no walk up per node.
    template <typename Visit>
    bool VisitSubtree(bool activeOnly, Visit& visit) const {
        if (!visit(*this))
            return false;
        for (const auto& child : _children) {
            if (activeOnly && !child->_activeSelf)
                continue;
            if (!child->VisitSubtree(activeOnly, visit))
                return false;
        }
        return true;
    }

    friend class Transform;
    friend class World;
    friend class Scene;

    Component& Attach(std::unique_ptr<Component> component);
    // Runs OnEnable / OnDisable for the components whose active-in-hierarchy state changed.
    void OnHierarchyActivationChanged(bool wasActive);
    // Recomputes the cached active-in-hierarchy flag of this object and its subtree from the parent.
    void RefreshActiveInHierarchy();

    std::string _name;
    std::string _tag = "Untagged";
    std::int32_t _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _pendingDestroy = false;
    Scene* _scene = nullptr;
    World* _world = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<SceneObject>> _children;
};

}  // namespace Engine
