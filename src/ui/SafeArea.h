#pragma once

#include "engine/core/Component.h"

namespace Game::UI {

/// Fits the UI rectangle on its object into the part of the screen that notches and rounded
/// corners leave free. When the object is created it sets the rectangle's anchors to the screen's
/// safe area as shares of the screen size; the offsets are left alone, so a rectangle with zero
/// offsets under a full-screen parent then covers exactly the safe area. The anchors are set once:
/// a later change of the safe area (a rotation) is not followed.
class SafeArea : public Engine::Component {
public:
    /// Whether the game runs inside a scene editor, where the anchors stay as laid out. This engine
    /// has no editor, so the layout is always fitted.
    static constexpr bool RunningInEditor = false;

protected:
    void Awake() override;
};

}  // namespace Game::UI
