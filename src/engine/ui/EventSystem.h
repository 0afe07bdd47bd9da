#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/PointerSource.h"

namespace Engine {

class Graphic;

/// Delivers the pointer to the UI. Every frame, right after the touch system, it reads the
/// pointers and sends the events to the top-most graphic under each one (the last drawn wins):
///
///   press    pointer down to the nearest object, from the hit upwards, with a down handler;
///            the press target is that object (or the nearest with a click handler);
///            the drag target is the nearest object with a drag handler, and it receives
///            the potential-drag event at once.
///   move     once the pointer has moved the drag threshold from its press: begin drag, then a drag
///            event on every movement. A drag that begins on another object than the press target
///            releases the press (pointer up) and rules out the click.
///   release  pointer up to the press target; a click when the pointer is released over the same
///            press target and the click was not ruled out; end drag when a drag is under way.
///
/// An event goes to every handler of its kind on the receiving object in component order, until
/// one of them marks it used. Each finger is its own pointer.
class EventSystem : public WorldSystem {
public:
    /// Right after the touch system's input phase (order -100).
    static constexpr std::int32_t Order = -90;
    /// Pixels a pointer must move from its press before a drag begins.
    static constexpr float DefaultDragThreshold = 10.0f;

    explicit EventSystem(World& world);
    ~EventSystem() override;

    /// The event system of the current world, made on first use.
    static EventSystem& Get() { return World::Current().GetSystem<EventSystem>(); }

    /// Replaces where pointers come from (the touch system by default).
    void SetPointerSource(std::unique_ptr<IPointerSource> source) { _source = std::move(source); }
    /// Pixels a pointer must move from its press before a drag begins.
    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    /// The graphics that a pointer at `screenPoint` hits, top-most first.
    std::vector<const Graphic*> RaycastAll(glm::vec2 screenPoint) const;
    /// The object of the top-most graphic at `screenPoint`, or nullptr.
    SceneObject* Raycast(glm::vec2 screenPoint) const;
    /// Whether a UI graphic the pointer can hit lies at `screenPoint` (pixels). Touch handlers that
    /// run before this system has seen the press use this to leave presses on the UI alone.
    bool IsOverElement(glm::vec2 screenPoint) const { return Raycast(screenPoint) != nullptr; }
    /// Whether pointer `pointerId` is down over a UI graphic.
    bool IsPointerOverElement(std::int32_t pointerId) const;
    /// The state of a pointer that is down (its last event, used flag included), or nullptr.
    const PointerEventData* Pointer(std::int32_t pointerId) const;

    /// The nearest object from `start` upwards with an active, enabled component implementing Handler.
    template <typename Handler>
    static SceneObject* FindHandler(SceneObject* start) {
        for (SceneObject* object = start; object; object = object->Parent()) {
            if (HasHandler<Handler>(*object))
                return object;
        }
        return nullptr;
    }
    /// Calls `call(handler, data)` on each active, enabled Handler of `target` in component order,
    /// stopping once `data` is marked used. Returns whether any handler was called.
    template <typename Handler, typename Call>
    static bool Execute(SceneObject* target, PointerEventData& data, Call&& call) {
        if (!target)
            return false;
        bool called = false;
        // Handlers may add or remove components; walk a copy of the list.
        std::vector<Ref<Component>> components;
        for (const auto& component : target->Components())
            components.emplace_back(component.get());
        for (const Ref<Component>& ref : components) {
            Component* component = ref.Get();
            if (!component || !component->IsActiveAndEnabled())
                continue;
            if (auto* handler = dynamic_cast<Handler*>(component)) {
                call(*handler, data);
                called = true;
                if (data.Used())
                    break;
            }
        }
        return called;
    }
    /// Execute on the nearest object from `start` upwards that has a Handler; returns that object.
    template <typename Handler, typename Call>
    static SceneObject* ExecuteHierarchy(SceneObject* start, PointerEventData& data, Call&& call) {
        SceneObject* target = FindHandler<Handler>(start);
        Execute<Handler>(target, data, call);
        return target;
    }

    // The three steps of a pointer's life, for sources that drive the system directly.
    /// Pointer `pointerId` went down at `position` (pixels).
    void Press(std::int32_t pointerId, glm::vec2 position);
    /// Pointer `pointerId` moved to `position` (pixels).
    void Move(std::int32_t pointerId, glm::vec2 position);
    /// Pointer `pointerId` left the screen.
    void Release(std::int32_t pointerId);

    void BeginFrame() override;
    std::int32_t SystemOrder() const override { return Order; }

private:
    template <typename Handler>
    static bool HasHandler(const SceneObject& object) {
        for (const auto& component : object.Components()) {
            if (component->IsActiveAndEnabled() && dynamic_cast<Handler*>(component.get()))
                return true;
        }
        return false;
    }

    World& _world;
    std::unique_ptr<IPointerSource> _source;
    std::map<std::int32_t, PointerEventData> _pointers;
    std::vector<PointerSample> _samples;
    float _dragThreshold = DefaultDragThreshold;
};

}  // namespace Engine
