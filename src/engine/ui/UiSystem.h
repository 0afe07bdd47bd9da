#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"

namespace Engine {

/// What the UI walk knows at a graphic: the draw state plus whether the pointer can reach it.
struct UiWalkState : UiDrawState {
    /// False below a canvas group that lets the pointer through.
    bool blocksRaycasts = true;
};

/// Draws the UI: every frame it walks the root canvases of the loaded scenes (hierarchy order is
/// draw order, back to front), fills its draw list and hands it to the renderer, which draws it
/// over the 3D view. It runs early in the render phase, before the renderer (which runs last).
///
/// Dirty tracking: the UI is dirty in a frame whose draw list differs from the frame before's.
/// Every change a player can see shows there (a tween moving or fading an element, a label's new
/// text, a button tinted by a touch, a scrolled content, an image's colour or fill, an object
/// activated or deactivated), and a change nobody can see (a fully faded element moving) does not,
/// so a still screen is clean without every setter having to remember to say so.
class UiSystem : public WorldSystem {
public:
    /// Before the renderers (order 0) in the render phase.
    static constexpr std::int32_t Order = -50;

    explicit UiSystem(World& world) : _world(world) {}

    /// The UI system of the current world, made on first use.
    static UiSystem& Get() { return World::Current().GetSystem<UiSystem>(); }

    /// The shapes and texts of the last frame, in screen pixels, back to front.
    const UiDrawList& DrawList() const { return _drawList; }
    UiDrawList& DrawList() { return _drawList; }
    /// Rebuilds the draw list from the UI as it stands (the render phase does this every frame).
    void Rebuild();
    /// Whether the last Render's draw list differs from the one before it, or MarkDirty was called
    /// before that Render.
    bool Dirty() const { return _dirty; }
    /// Marks the next frame dirty whatever its draw list (a change the list cannot show, such as a
    /// font file swapped).
    void MarkDirty() { _marked = true; }

    void Render() override;
    std::int32_t SystemOrder() const override { return Order; }

    /// Calls `visit(graphic, state)` for every enabled graphic on an active object under an enabled
    /// root canvas, back to front: canvases in ascending sort order, equal orders in hierarchy
    /// order, each tree depth first.
    template <typename Visit>
    static void Walk(const World& world, Visit&& visit) {
        // One pass per sort order in use (scenes hold a canvas or two), so nothing is allocated.
        bool any = false;
        std::int32_t order = std::numeric_limits<std::int32_t>::min();
        ForEachRootCanvas(world, [&](const SceneObject&, const Canvas& canvas) {
            order = any ? std::min(order, canvas.SortOrder()) : canvas.SortOrder();
            any = true;
        });
        while (any) {
            bool higher = false;
            std::int32_t next = std::numeric_limits<std::int32_t>::max();
            ForEachRootCanvas(world, [&](const SceneObject& object, const Canvas& canvas) {
                if (canvas.SortOrder() == order) {
                    WalkObject(object, UiWalkState{}, visit);
                } else if (canvas.SortOrder() > order) {
                    higher = true;
                    next = std::min(next, canvas.SortOrder());
                }
            });
            any = higher;
            order = next;
        }
    }

private:
    template <typename Visit>
    static void ForEachRootCanvas(const World& world, Visit&& visit) {
        world.VisitObjects(Include::ActiveOnly, [&](const SceneObject& object) {
            const Canvas* canvas = object.GetComponent<Canvas>();
            if (canvas && canvas->Enabled() && canvas->IsRootCanvas())
                visit(object, *canvas);
            return true;
        });
    }

    template <typename Visit>
    static void WalkObject(const SceneObject& object, UiWalkState state, Visit& visit) {
        for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
            if (!group->Enabled())
                continue;
            state.alpha *= std::clamp(group->Alpha(), 0.0f, 1.0f);
            state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
        }
        const ScrollView* scroll = nullptr;
        for (const auto& component : object.Components()) {
            if (!component->Enabled())
                continue;
            if (const auto* graphic = dynamic_cast<const Graphic*>(component.get()))
                visit(*graphic, state);
            if (!scroll)
                scroll = dynamic_cast<const ScrollView*>(component.get());
        }
        if (scroll) {
            if (const UiRect* view = scroll->Viewport())
                state.clip = state.clip.Intersect(view->ScreenRect());
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            const SceneObject& child = object.Child(i);
            if (child.ActiveSelf())
                WalkObject(child, state, visit);
        }
    }

    World& _world;
    UiDrawList _drawList;
    UiDrawList _previousList;  // the frame before's, to compare with
    bool _dirty = false;
    bool _marked = false;
};

}  // namespace Engine
