#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiRect.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::UI {

/// A horizontal bar revealed by the width of a mask rectangle: the mask's width when the bar is
/// created is the full bar, and SetProgress sizes the mask to that width times the progress.
/// AnimateProgress lets the bar glide there instead: with `fillRate` above 0 the shown progress
/// closes its gap to the new value by 1 − e^(−fillRate × t) over t seconds of real time (so a
/// paused game still shows it), never slower than MinimumFillSpeed, and lands exactly on it.
class ProgressBarUI : public Engine::Component {
public:
    /// The slowest glide, bar widths per second, so the last bit of the way does not crawl.
    static constexpr float MinimumFillSpeed = 0.2f;

    /// How fast AnimateProgress glides, 1/s; 0 jumps at once as SetProgress does.
    float fillRate = 0.0f;

    /// Sizes the mask to the full width × `progress` (0 empty, 1 full), keeping its anchors, and
    /// ends any glide there. Not clamped: a progress above 1 widens the mask beyond its designed
    /// width.
    void SetProgress(float progress);
    /// Glides the bar from what it shows now to `progress` (at once when fillRate is 0).
    void AnimateProgress(float progress);
    /// The progress the mask shows now, and the one it is gliding to.
    float ShownProgress() const { return _shown; }
    float TargetProgress() const { return _target; }

    /// The mask's full width measured when the bar was created, canvas units.
    float BarWidth() const { return _barWidth; }

    static void Describe(Engine::FieldList<ProgressBarUI>& fields);

protected:
    /// Measures the mask's full width.
    void Awake() override;
    /// Moves a glide on.
    void Update() override;

private:
    void SizeMask(float progress);

    /// The mask whose width reveals the bar.
    Engine::Ref<Engine::UiRect> maskRectTransform;
    // Canvas units; never measured again.
    float _barWidth = 0.0f;
    float _shown = 0.0f;
    float _target = 0.0f;
};

}  // namespace Game::UI
