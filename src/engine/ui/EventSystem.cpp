#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Touch.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

EventSystem::EventSystem(World& world) : _world(world), _source(std::make_unique<TouchPointerSource>(world)) {
    // The touch system must exist before the first frame reads it (and run before this system).
    world.GetSystem<Touch>();
}

EventSystem::~EventSystem() = default;

std::vector<const Graphic*> EventSystem::RaycastAll(glm::vec2 screenPoint) const {
    std::vector<const Graphic*> hits;
    UiSystem::Walk(_world, [&](const Graphic& graphic, const UiWalkState& state) {
        if (!graphic.RaycastTarget() || !state.blocksRaycasts || !state.clip.Contains(screenPoint))
            return;
        if (graphic.Contains(screenPoint))
            hits.push_back(&graphic);
    });
    // Turns the walk's order round so that the graphic visited last comes first; Raycast takes
    // that one as its hit.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

SceneObject* EventSystem::Raycast(glm::vec2 screenPoint) const {
    const std::vector<const Graphic*> hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : &hits.front()->Owner();
}

bool EventSystem::IsPointerOverElement(std::int32_t pointerId) const {
    const PointerEventData* data = Pointer(pointerId);
    return data && Raycast(data->position) != nullptr;
}

const PointerEventData* EventSystem::Pointer(std::int32_t pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

void EventSystem::Press(std::int32_t pointerId, glm::vec2 position) {
    // A repeated press under a held id first ends the old one, so its targets still get their
    // closing calls.
    if (_pointers.contains(pointerId))
        Release(pointerId);
    PointerEventData& data = _pointers[pointerId];
    data.pointerId = pointerId;
    data.position = position;
    data.pressPosition = position;
    data.eligibleForClick = true;

    SceneObject* hit = Raycast(position);
    data.pointerEnter = hit;
    SceneObject* press = ExecuteHierarchy<IPointerDownHandler>(
        hit, data,
        [](IPointerDownHandler& handler, PointerEventData& event) { handler.OnPointerDown(event); });
    // An object may handle clicks but not the press itself; this fallback lets Release still match
    // it.
    if (!press)
        press = FindHandler<IPointerClickHandler>(hit);
    data.pointerPress = press;

    // Looked up apart from the press target, so press and drag can go to different objects.
    data.pointerDrag = FindHandler<IDragHandler>(hit);
    if (SceneObject* drag = data.pointerDrag.Get()) {
        data.Reset();
        Execute<IInitializePotentialDragHandler>(
            drag, data, [](IInitializePotentialDragHandler& handler, PointerEventData& event) {
                handler.OnInitializePotentialDrag(event);
            });
    }
}

void EventSystem::Move(std::int32_t pointerId, glm::vec2 position) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end())
        return;
    PointerEventData& data = it->second;
    // Must be taken before the position is overwritten.
    data.delta = position - data.position;
    if (data.delta == glm::vec2(0.0f))
        return;
    data.position = position;
    data.pointerEnter = Raycast(position);

    SceneObject* drag = data.pointerDrag.Get();
    if (!drag)
        return;
    // Measured from the press point, not per move: with a threshold of 10, steps of 4 along a line
    // begin the drag on the third, at 12. That same move also delivers the first OnDrag below.
    if (!data.dragging && glm::length(position - data.pressPosition) >= _dragThreshold) {
        data.Reset();
        Execute<IBeginDragHandler>(drag, data, [](IBeginDragHandler& handler, PointerEventData& event) {
            handler.OnBeginDrag(event);
        });
        data.dragging = true;
        if (SceneObject* press = data.pointerPress.Get(); press != drag) {
            // The drag takes the pointer over: whatever was pressed is let go and will not click.
            data.Reset();
            Execute<IPointerUpHandler>(press, data, [](IPointerUpHandler& handler, PointerEventData& event) {
                handler.OnPointerUp(event);
            });
            data.pointerPress.Reset();
            data.eligibleForClick = false;
        }
    }
    if (data.dragging) {
        data.Reset();
        Execute<IDragHandler>(drag, data,
                              [](IDragHandler& handler, PointerEventData& event) { handler.OnDrag(event); });
    }
}

void EventSystem::Release(std::int32_t pointerId) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end())
        return;
    PointerEventData& data = it->second;
    data.delta = glm::vec2(0.0f);

    SceneObject* press = data.pointerPress.Get();
    data.Reset();
    Execute<IPointerUpHandler>(
        press, data, [](IPointerUpHandler& handler, PointerEventData& event) { handler.OnPointerUp(event); });

    // Compares handler objects, not the graphics hit: pressing one child of a button and releasing
    // over another still clicks when both lead to the same handler.
    SceneObject* releasedOver = FindHandler<IPointerClickHandler>(Raycast(data.position));
    if (press && data.eligibleForClick && releasedOver == press) {
        data.Reset();
        Execute<IPointerClickHandler>(
            press, data,
            [](IPointerClickHandler& handler, PointerEventData& event) { handler.OnPointerClick(event); });
    }
    if (SceneObject* drag = data.pointerDrag.Get(); drag && data.dragging) {
        data.Reset();
        Execute<IEndDragHandler>(
            drag, data, [](IEndDragHandler& handler, PointerEventData& event) { handler.OnEndDrag(event); });
    }
    // Comes last because `data` refers into the map and the calls above still use it.
    _pointers.erase(pointerId);
}

void EventSystem::BeginFrame() {
    _samples.clear();
    if (_source)
        _source->Read(_samples);
    for (const PointerSample& sample : _samples) {
        if (sample.began || !_pointers.contains(sample.id))
            Press(sample.id, sample.began ? sample.startPosition : sample.position);
        Move(sample.id, sample.position);
        if (sample.ended)
            Release(sample.id);
    }
    // A pointer the source no longer reports has gone without a word: let it go.
    std::vector<std::int32_t> gone;
    for (const auto& entry : _pointers) {
        // A plain copy of the key: clang 14 (the browser build) cannot capture a structured binding.
        const std::int32_t id = entry.first;
        const bool reported = std::any_of(_samples.begin(), _samples.end(),
                                          [id](const PointerSample& sample) { return sample.id == id; });
        if (!reported)
            gone.push_back(id);
    }
    for (std::int32_t id : gone)
        Release(id);
}

}  // namespace Engine
