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
class ProgressBarUI : public Engine::Component {
public:
    /// Sizes the mask to the full width × `progress` (0 empty, 1 full), keeping its anchors. Not
    /// clamped: a progress above 1 widens the mask beyond its designed width.
    void SetProgress(float progress);

    /// The mask's full width measured when the bar was created, canvas units.
    float BarWidth() const { return _barWidth; }

    static void Describe(Engine::FieldList<ProgressBarUI>& fields);

protected:
    /// Measures the mask's full width.
    void Awake() override;

private:
    /// The mask whose width reveals the bar.
    Engine::Ref<Engine::UiRect> maskRectTransform;
    // Canvas units; never measured again.
    float _barWidth = 0.0f;
};

}  // namespace Game::UI
