/*
 * Computes where a UI element lies, first in canvas units and then in screen pixels. Rect recurses
 * up through the parent rectangles and ignores local scales, while LayoutToScreenMap recurses the
 * same way to gather those scales into one scale and offset. ScreenRect joins the two results.
 * Nothing is cached, so a changed anchor or parent shows in the next call.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::UiRect)

const Canvas* UiRect::OwnRootCanvas() const {
    const Canvas* canvas = Owner().GetComponent<Canvas>();
    // A nested canvas does not count, so its object is laid out from its own anchors like any
    // other element.
    return canvas && canvas->IsRootCanvas() ? canvas : nullptr;
}

glm::vec2 UiRect::AnchoredPosition() const {
    // The canvas box starts at 0, so its pivot lies at size × pivot: 800 units wide with pivot 0.5
    // gives 400.
    if (const Canvas* canvas = OwnRootCanvas())
        return canvas->Size() * pivot;
    return anchoredPosition;
}

glm::vec2 UiRect::SizeDelta() const {
    if (const Canvas* canvas = OwnRootCanvas())
        return canvas->Size();
    return sizeDelta;
}

UiRect* UiRect::ParentUiRect() const {
    for (const SceneObject* object = Owner().Parent(); object; object = object->Parent()) {
        if (UiRect* rect = object->GetComponent<UiRect>())
            return rect;
    }
    return nullptr;
}

Canvas* UiRect::RootCanvas() const {
    Canvas* root = nullptr;
    for (const SceneObject* object = &Owner(); object; object = object->Parent()) {
        // Each canvas found higher up replaces the previous one, so the topmost wins.
        if (Canvas* canvas = object->GetComponent<Canvas>())
            root = canvas;
    }
    return root;
}

UiBox UiRect::ParentRect() const {
    if (const UiRect* parent = ParentUiRect())
        return parent->Rect();
    // Outside any UI rectangle the element is laid out on the whole canvas (or the screen).
    const Canvas* canvas = RootCanvas();
    return UiBox{glm::vec2(0.0f), canvas ? canvas->Size() : glm::vec2(0.0f)};
}

UiBox UiRect::Rect() const {
    if (const Canvas* canvas = OwnRootCanvas())
        return UiBox{glm::vec2(0.0f), canvas->Size()};
    const UiBox parent = ParentRect();
    const glm::vec2 parentSize = parent.Size();
    // One axis as an example: parent 0..200, anchors 0.25 and 0.75, sizeDelta 20, pivot 0.5 and
    // position 10. The anchors fall at 50 and 150, the size is 120, the pivot point is 110 and the
    // rectangle is 50..170.
    const glm::vec2 anchorLow = parent.min + anchorMin * parentSize;
    const glm::vec2 anchorHigh = parent.min + anchorMax * parentSize;
    const glm::vec2 size = (anchorHigh - anchorLow) + sizeDelta;
    const glm::vec2 pivotPoint = anchorLow + pivot * (anchorHigh - anchorLow) + anchoredPosition;
    return UiBox{pivotPoint - pivot * size, pivotPoint + (glm::vec2(1.0f) - pivot) * size};
}

void UiRect::LayoutToScreenMap(glm::vec2& scale, glm::vec2& offset) const {
    // Parent map first, then this element's own scale about its pivot point.
    if (const UiRect* parent = ParentUiRect()) {
        parent->LayoutToScreenMap(scale, offset);
    } else {
        const Canvas* canvas = RootCanvas();
        scale = glm::vec2(canvas ? canvas->ScaleFactor() : 1.0f);
        offset = glm::vec2(0.0f);
    }
    const glm::vec3 local = GetTransform().LocalScale();
    const glm::vec2 ownScale(local.x, local.y);
    if (ownScale == glm::vec2(1.0f))
        return;
    const UiBox rect = Rect();
    // The offset keeps the pivot point fixed on screen. With an identity parent map, pivot point
    // 100 and own scale 2, the offset becomes -100 and the scale 2, so 100 maps to 100 and 120 to
    // 140.
    const glm::vec2 pivotPoint = rect.min + pivot * rect.Size();
    // screen = offset + scale × (pivot + own × (p - pivot))
    offset += scale * (pivotPoint - ownScale * pivotPoint);
    // Must follow the offset update, which needs the parent's scale alone.
    scale *= ownScale;
}

glm::vec2 UiRect::LayoutToScreen(glm::vec2 point) const {
    glm::vec2 scale(1.0f), offset(0.0f);
    LayoutToScreenMap(scale, offset);
    return offset + scale * point;
}

glm::vec2 UiRect::ScreenScale() const {
    glm::vec2 scale(1.0f), offset(0.0f);
    LayoutToScreenMap(scale, offset);
    return scale;
}

UiBox UiRect::ScreenRect() const {
    glm::vec2 scale(1.0f), offset(0.0f);
    LayoutToScreenMap(scale, offset);
    const UiBox rect = Rect();
    const glm::vec2 a = offset + scale * rect.min;
    const glm::vec2 b = offset + scale * rect.max;
    // A negative local scale swaps the corners, so they are sorted again to keep min below max.
    return UiBox{glm::min(a, b), glm::max(a, b)};
}

void UiRect::SetSizeWithCurrentAnchors(UiAxis axis, float size) {
    const int i = axis == UiAxis::Horizontal ? 0 : 1;
    const float parentSize = ParentRect().Size()[i];
    // The anchors already supply part of the size: for 130 in a parent of 200 with anchors 0.25
    // and 0.75, sizeDelta becomes 30.
    sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

void UiRect::SetAsFirstSibling() {
    GetTransform().SetAsFirstSibling();
}

void UiRect::SetAsLastSibling() {
    GetTransform().SetAsLastSibling();
}

void UiRect::Describe(FieldList<UiRect>& fields) {
    fields.Field("anchorMin", &UiRect::anchorMin)
        .Field("anchorMax", &UiRect::anchorMax)
        .Field("pivot", &UiRect::pivot)
        .Field("anchoredPosition", &UiRect::anchoredPosition)
        .Field("sizeDelta", &UiRect::sizeDelta);
}

}  // namespace Engine
