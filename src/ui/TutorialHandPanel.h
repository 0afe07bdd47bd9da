#pragma once

#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/ClipAnimation.h"
#include "engine/ui/UiRect.h"
#include "ui/HintOrbitArrow.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The hand that shows a new player where to touch on the first level. When it starts it plays
/// its tap clip and places itself once over the screw connector nearest to the main camera in the
/// x–y plane (the difference in depth is ignored); it does not follow later camera moves. It
/// closes together with the instruction panel: the player's first touch dismisses both.
///
/// The hand's motion is a clip of the engine's ClipAnimation (a scale pulse, a tap) that the panel
/// plays again each time it ends, so it loops for as long as the hand is shown.
///
/// Its rectangle is anchored at the canvas's bottom-left corner, so its anchored position is a
/// point in canvas units measured from that corner.
///
/// A hint brings the hand back (PointAtHint): from then on it follows the hinted connector
/// (Game::Effects::HintHighlight) every frame; while that connector is hidden from the view (off the
/// screen, behind the camera or behind other parts) the hand steps aside for an orbit arrow
/// (HintOrbitArrow) at the edge of the side it lies on. It closes when the hint ends.
class TutorialHandPanel : public Panel {
public:
    /// The clip that the hand plays.
    static constexpr std::string_view TutoAnimName = "AN_Tuto";

    /// Shows the hand on the hinted connector until the hint ends.
    void PointAtHint();
    /// Whether the hand follows a hint now.
    bool FollowsHint() const { return _followHint; }
    /// The orbit arrow (made at the first hint; nullptr before).
    const HintOrbitArrow* OrbitArrow() const { return _arrow.Get(); }

    static void Describe(Engine::FieldList<TutorialHandPanel>& fields);

protected:
    /// Plays the tap clip and places the hand over the nearest screw connector.
    void Start() override;
    /// Plays the tap clip again once it has ended.
    void Update() override;
    /// Closes with the instruction panel (no close-outside wiring).
    void OnEnable() override;
    /// Stops closing with the instruction panel.
    void OnDisable() override;

private:
    void PlayTutorial();
    void FollowHint();
    // Looks the rectangles up; false (with an error logged) when the panel has no canvas.
    bool FindRects();

    /// The hand's animation, with the clip "AN_Tuto".
    Engine::Ref<Engine::ClipAnimation> animator;
    // Looked up when the panel starts.
    Engine::Ref<Engine::UiRect> _rect;
    Engine::Ref<Engine::UiRect> _canvasRect;
    Engine::Ref<HintOrbitArrow> _arrow;
    bool _followHint = false;
};

}  // namespace Game::UI
