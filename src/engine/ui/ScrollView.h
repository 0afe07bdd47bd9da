#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiRect.h"

namespace Engine {

template <typename Owner>
class FieldList;

/// A scrolling container: dragging moves its `content` rectangle inside the `viewport` (its own
/// rectangle when none is set) along the axes whose flags are on. The content cannot be pulled
/// past its edges: a content larger than the viewport keeps covering it, a smaller one stays put.
/// What lies outside the viewport is clipped when drawn and cannot be hit.
///
/// The four drag handlers are virtual so a derived scroll view can route a drag elsewhere and
/// still call these for its own handling.
class ScrollView : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    /// Whether the view scrolls sideways.
    bool Horizontal() const { return horizontal; }
    void SetHorizontal(bool value) { horizontal = value; }
    /// Whether the view scrolls up and down.
    bool Vertical() const { return vertical; }
    void SetVertical(bool value) { vertical = value; }
    /// The rectangle that moves.
    UiRect* Content() const { return content.Get(); }
    void SetContent(UiRect* value) { content = value; }
    /// The rectangle the content is seen through (its own rectangle when unset).
    UiRect* Viewport() const;
    void SetViewport(UiRect* value) { viewport = value; }
    /// Whether a drag of this view is under way.
    bool Dragging() const { return _dragging; }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

    template <typename T>
    static void Describe(FieldList<T>& fields) {
        fields.Field("horizontal", &ScrollView::horizontal)
            .Field("vertical", &ScrollView::vertical)
            .Field("content", &ScrollView::content)
            .Field("viewport", &ScrollView::viewport);
    }

protected:
    void OnDisable() override { _dragging = false; }

private:
    // The content's anchored position for `wanted`, kept inside the movement limits.
    glm::vec2 Clamp(const UiRect& contentRect, glm::vec2 wanted) const;

    bool horizontal = true;
    bool vertical = true;
    Ref<UiRect> content;
    Ref<UiRect> viewport;

    bool _dragging = false;
    glm::vec2 _pointerStart{0.0f};
    glm::vec2 _contentStart{0.0f};
};

}  // namespace Engine
