#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::ScrollView)

UiRect* ScrollView::Viewport() const {
    if (UiRect* rect = viewport.Get())
        return rect;
    return Owner().GetComponent<UiRect>();
}

// Nothing keeps moving after a release (no inertia), so there is nothing to stop here.
void ScrollView::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    UiRect* contentRect = content.Get();
    if (!IsActiveAndEnabled() || !contentRect)
        return;
    _dragging = true;
    // The content follows the finger from where it pressed, so the drag threshold is not lost.
    _pointerStart = data.pressPosition;
    _contentStart = contentRect->AnchoredPosition();
}

void ScrollView::OnDrag(PointerEventData& data) {
    UiRect* contentRect = content.Get();
    if (!_dragging || !IsActiveAndEnabled() || !contentRect)
        return;
    const glm::vec2 pixelsPerUnit = contentRect->ScreenScale();
    glm::vec2 offset = (data.position - _pointerStart) / pixelsPerUnit;
    if (!horizontal)
        offset.x = 0.0f;
    if (!vertical)
        offset.y = 0.0f;
    contentRect->SetAnchoredPosition(Clamp(*contentRect, _contentStart + offset));
}

void ScrollView::OnEndDrag(PointerEventData&) {
    _dragging = false;
}

glm::vec2 ScrollView::Clamp(const UiRect& contentRect, glm::vec2 wanted) const {
    const UiRect* view = Viewport();
    if (!view || view == &contentRect)
        return wanted;
    // Both rectangles are in canvas units; the content moves one for one with its anchored position.
    const UiBox viewBox = view->Rect();
    const UiBox contentBox = contentRect.Rect();
    const glm::vec2 current = contentRect.AnchoredPosition();
    glm::vec2 result = wanted;
    for (int axis = 0; axis < 2; ++axis) {
        if (contentBox.Size()[axis] <= viewBox.Size()[axis]) {
            result[axis] = _contentStart[axis];
            continue;
        }
        const float lowest = current[axis] + (viewBox.max[axis] - contentBox.max[axis]);
        const float highest = current[axis] + (viewBox.min[axis] - contentBox.min[axis]);
        result[axis] = std::clamp(wanted[axis], lowest, highest);
    }
    return result;
}

}  // namespace Engine
