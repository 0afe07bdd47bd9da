#pragma once

// What the UI event system delivers, and the handler interfaces components implement to receive
// it. A component may implement any number of them.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace Engine {

class SceneObject;

/// One pointer (finger) as the event system tracks it from press to release. Positions in screen
/// pixels, origin bottom-left.
class PointerEventData {
public:
    /// The finger index the pointer follows.
    std::int32_t pointerId = 0;
    /// Where the pointer is now, pixels.
    glm::vec2 position{0.0f};
    /// Movement since the previous event of this pointer, pixels.
    glm::vec2 delta{0.0f};
    /// Where the pointer was pressed, pixels.
    glm::vec2 pressPosition{0.0f};
    /// The top-most element the pointer was over when the event was made (nullptr: none).
    Ref<SceneObject> pointerEnter;
    /// The object that received the press (and will receive the release and the click).
    Ref<SceneObject> pointerPress;
    /// The object that receives the drag events of this press.
    Ref<SceneObject> pointerDrag;
    /// Whether the drag events have begun for this press.
    bool dragging = false;
    /// Whether releasing may still click (a drag that began never clicks).
    bool eligibleForClick = false;

    /// Marks the event as handled: the remaining handlers on the receiving object skip it, and
    /// callers that look at the event afterwards see it was taken.
    void Use() { _used = true; }
    /// Whether a handler marked the event as handled.
    bool Used() const { return _used; }
    /// Clears the used flag before the next event is delivered.
    void Reset() { _used = false; }

private:
    bool _used = false;
};

/// Receives the press of a pointer over it (or over a child that does not handle presses).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

/// Receives the release of a pointer it received the press of.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

/// Receives a click: press and release over the same element, with no drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

/// Receives a press that may become a drag (before the drag threshold is crossed).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};

/// Receives the start of a drag: the pointer moved past the drag threshold.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

/// Receives every movement of a drag; an object needs this handler to receive drags at all.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

/// Receives the release that ends a drag.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace Engine
