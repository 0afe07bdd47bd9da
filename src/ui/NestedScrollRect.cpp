/*
 * Decides at the start of a drag whether this view or its ancestors receive it, and keeps the
 * choice in _routeToParent until the release. OnBeginDrag therefore has to come before OnDrag and
 * OnEndDrag. The initial press goes to both sides. DoForParents makes the deliveries by testing
 * the ancestors' components for the handler interface.
 */
#include "ui/NestedScrollRect.h"

#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

BOLTFALL_REGISTER_COMPONENT(Game::UI::NestedScrollRect)

void NestedScrollRect::Describe(Engine::FieldList<NestedScrollRect>& fields) {
    ScrollView::Describe(fields);
}

template <typename Handler, typename Action>
void NestedScrollRect::DoForParents(Action&& action) {
    // Starts at the parent, so this view does not get its own event back.
    for (Engine::SceneObject* ancestor = Owner().Parent(); ancestor; ancestor = ancestor->Parent()) {
        // A handler may add or remove components; walk a copy of the list.
        std::vector<Engine::Ref<Engine::Component>> components;
        for (const auto& component : ancestor->Components())
            components.emplace_back(component.get());
        for (const Engine::Ref<Engine::Component>& ref : components) {
            // Looked up at its turn, so a component that an earlier handler destroyed or disabled
            // is passed over.
            Engine::Component* component = ref.Get();
            // Only what the event system itself would deliver to counts as handling the event.
            if (!component || !component->IsActiveAndEnabled())
                continue;
            if (auto* handler = dynamic_cast<Handler*>(component))
                action(*handler);
        }
    }
}

void NestedScrollRect::OnInitializePotentialDrag(Engine::PointerEventData& data) {
    // The direction is not known at the press, so both sides prepare and either can take the drag
    // that follows.
    DoForParents<Engine::IInitializePotentialDragHandler>(
        [&data](Engine::IInitializePotentialDragHandler& handler) {
            handler.OnInitializePotentialDrag(data);
        });
    ScrollView::OnInitializePotentialDrag(data);
}

void NestedScrollRect::OnBeginDrag(Engine::PointerEventData& data) {
    // Signs are dropped, so left and right count alike. With only horizontal scrolling off, a
    // delta of (8, -3) gives 8 > 3 and goes to the ancestors, while (3, -8) and (5, 5) stay here.
    const float dx = std::abs(data.delta.x);
    const float dy = std::abs(data.delta.y);
    // Equal magnitudes stay here: only a drag clearly along the blocked axis is handed on.
    _routeToParent = (!Horizontal() && dx > dy) || (!Vertical() && dx < dy);
    if (_routeToParent) {
        DoForParents<Engine::IBeginDragHandler>(
            [&data](Engine::IBeginDragHandler& handler) { handler.OnBeginDrag(data); });
    } else {
        ScrollView::OnBeginDrag(data);
    }
}

void NestedScrollRect::OnDrag(Engine::PointerEventData& data) {
    if (_routeToParent) {
        DoForParents<Engine::IDragHandler>([&data](Engine::IDragHandler& handler) { handler.OnDrag(data); });
    } else {
        ScrollView::OnDrag(data);
    }
}

void NestedScrollRect::OnEndDrag(Engine::PointerEventData& data) {
    // The release follows the same route as the start, or the ancestors would be left in the
    // middle of a drag.
    if (_routeToParent) {
        DoForParents<Engine::IEndDragHandler>(
            [&data](Engine::IEndDragHandler& handler) { handler.OnEndDrag(data); });
    } else {
        ScrollView::OnEndDrag(data);
    }
    // Reset only after the branch above has used it, so RouteToParent() is false between drags.
    _routeToParent = false;
}

}  // namespace Game::UI
