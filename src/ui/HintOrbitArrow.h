#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class UiRect;
class RichTextLabel;
class CanvasGroup;
}  // namespace Engine

namespace Game::UI {

/// Which way to swipe to bring a hidden hinted connector into view: the arrow at that edge of the
/// screen points the finger that way. States: Hidden → Left or Right (Point) → Hidden (Hide).
class HintOrbitArrow : public Engine::Component {
public:
    enum class Side : std::int32_t { Hidden = 0, Left = 1, Right = 2 };

    /// Side of the arrow, in canvas units, and its distance from that edge.
    static constexpr float ArrowSize = 170.0f;
    static constexpr float EdgeInset = 40.0f;

    /// Builds the arrow (a round badge with ◀ or ▶) as the last child of `canvas`, hidden.
    static HintOrbitArrow& Create(Engine::UiRect& canvas);

    /// Shows the arrow at the left or right edge (or hides it).
    void Point(Side side);
    void Hide() { Point(Side::Hidden); }
    Side Shown() const { return _side; }

private:
    Engine::Ref<Engine::UiRect> _rect;
    Engine::Ref<Engine::RichTextLabel> _label;
    Engine::Ref<Engine::CanvasGroup> _group;
    Side _side = Side::Hidden;
};

}  // namespace Game::UI
