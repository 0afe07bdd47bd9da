/*
 * Keeps a shown and a target progress and sizes the mask from the shown one. SetProgress makes
 * both equal, which leaves Update idle; AnimateProgress moves only the target, and Update then
 * closes the gap frame by frame. Awake has to measure the full width before the first sizing,
 * since every width is a multiple of it.
 */
#include "ui/ProgressBarUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

void ProgressBarUI::Describe(Engine::FieldList<ProgressBarUI>& fields) {
    fields.Field("maskRectTransform", &ProgressBarUI::maskRectTransform)
        .Field("fillRate", &ProgressBarUI::fillRate);
}

void ProgressBarUI::Awake() {
    if (Engine::UiRect* mask = maskRectTransform.Get()) {
        _barWidth = mask->Size().x;
    } else {
        Engine::Log::Error("ProgressBarUI '" + Owner().Path() + "' has no maskRectTransform to measure");
    }
}

void ProgressBarUI::SetProgress(float progress) {
    _shown = _target = progress;
    SizeMask(progress);
}

void ProgressBarUI::AnimateProgress(float progress) {
    // Written as a negation so that a NaN fillRate jumps too, like zero and negative rates.
    if (!(fillRate > 0.0f) || !std::isfinite(progress)) {
        SetProgress(progress);
        return;
    }
    _target = progress;
}

void ProgressBarUI::Update() {
    if (_shown == _target)
        return;
    const float dt = Engine::Time::UnscaledDeltaTime();
    const float gap = _target - _shown;
    // With fillRate 5 and dt 0.02, a gap of 0.5 gives an eased step of about 0.048; at a gap of
    // 0.01 the eased step is under 0.001, so the floor of 0.004 takes over and the bar arrives in
    // three frames.
    const float step = std::max(std::abs(gap) * (1.0f - std::exp(-fillRate * dt)), MinimumFillSpeed * dt);
    // A step that reaches or passes the target snaps to it, so the equality test above can end the
    // glide; copysign lets the bar shrink as well as grow.
    _shown = step >= std::abs(gap) ? _target : _shown + std::copysign(step, gap);
    SizeMask(_shown);
}

void ProgressBarUI::SizeMask(float progress) {
    if (Engine::UiRect* mask = maskRectTransform.Get()) {
        mask->SetSizeWithCurrentAnchors(Engine::UiAxis::Horizontal, _barWidth * progress);
    } else {
        Engine::Log::Error("ProgressBarUI '" + Owner().Path() + "' has no maskRectTransform to size");
    }
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::ProgressBarUI)
