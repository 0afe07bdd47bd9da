#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

template <typename Owner>
class FieldList;

class Canvas;

/// An axis-aligned box, min corner and max corner.
struct UiBox {
    /// Lower-left corner.
    glm::vec2 min{0.0f};
    /// Upper-right corner.
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    /// Whether `point` lies inside or on the edge.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
    /// The overlap of two boxes (empty boxes have max < min).
    UiBox Intersect(const UiBox& other) const { return {glm::max(min, other.min), glm::min(max, other.max)}; }
};

/// Which side of a rectangle a size call changes.
enum class UiAxis : std::int32_t { Horizontal = 0, Vertical = 1 };

/// The rectangle of a UI element, laid out inside its parent's rectangle (or the canvas).
///
/// Layout, in canvas units (reference pixels, origin at the canvas's bottom-left corner):
///   anchor box  = parent rect's min + anchorMin × parent size .. parent rect's min + anchorMax × parent size
///   size        = anchor box size + sizeDelta
///   pivot point = anchor box min + pivot × anchor box size + anchoredPosition
///   rect        = pivot point - pivot × size .. pivot point + (1 - pivot) × size
/// With equal anchors the element has a fixed size placed relative to one point of the parent;
/// with anchors apart it stretches with the parent, sizeDelta growing or shrinking it.
///
/// The transform's local scale (x, y) scales the element and everything under it about its pivot
/// point; it changes where things are drawn and hit, never the layout of the children.
/// A root canvas's rectangle is the whole canvas: its SizeDelta() reads the canvas size.
class UiRect : public Component {
public:
    /// Lower-left anchor as a share of the parent's rectangle (0..1 per axis).
    glm::vec2 AnchorMin() const { return anchorMin; }
    void SetAnchorMin(glm::vec2 value) { anchorMin = value; }
    /// Upper-right anchor as a share of the parent's rectangle (0..1 per axis).
    glm::vec2 AnchorMax() const { return anchorMax; }
    void SetAnchorMax(glm::vec2 value) { anchorMax = value; }
    /// The point the element is placed and scaled about, as a share of its own size (0..1).
    glm::vec2 Pivot() const { return pivot; }
    void SetPivot(glm::vec2 value) { pivot = value; }
    /// Offset of the pivot from its place in the anchor box, canvas units.
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 value) { anchoredPosition = value; }
    /// Size beyond the anchor box, canvas units (for equal anchors: the size itself).
    glm::vec2 SizeDelta() const;
    void SetSizeDelta(glm::vec2 value) { sizeDelta = value; }

    /// The laid-out rectangle in canvas units (the local scales ignored).
    UiBox Rect() const;
    /// The rectangle's size in canvas units.
    glm::vec2 Size() const { return Rect().Size(); }
    /// The rectangle the parent lays this one out in, canvas units.
    UiBox ParentRect() const;
    /// Where the element is on the screen, pixels (origin bottom-left), scales included.
    UiBox ScreenRect() const;
    /// A point in canvas units of this element's layout space to screen pixels.
    glm::vec2 LayoutToScreen(glm::vec2 point) const;
    /// Screen pixels per canvas unit here (the canvas scale times the local scales above).
    glm::vec2 ScreenScale() const;

    /// Sets the size along `axis` (canvas units) by changing sizeDelta, keeping the anchors.
    void SetSizeWithCurrentAnchors(UiAxis axis, float size);
    /// Draws (and hits) this element before its siblings.
    void SetAsFirstSibling();
    /// Draws (and hits) this element after its siblings, on top of them.
    void SetAsLastSibling();

    /// The root canvas this element belongs to, or nullptr outside any canvas.
    Canvas* RootCanvas() const;
    /// The nearest UI rectangle on an ancestor object, or nullptr.
    UiRect* ParentUiRect() const;

    static void Describe(FieldList<UiRect>& fields);

private:
    // A root canvas on this object, or nullptr.
    const Canvas* OwnRootCanvas() const;
    // Screen pixels from this element's layout space: screen = offset + scale × layout point.
    void LayoutToScreenMap(glm::vec2& scale, glm::vec2& offset) const;

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
};

}  // namespace Engine
