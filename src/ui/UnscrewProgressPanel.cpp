#include "ui/UnscrewProgressPanel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace Game::UI {

void UnscrewProgressPanel::SetProgress(float progress) {
    if (Engine::Image* image = radialProgress.Get()) {
        image->SetFillAmount(progress);
    } else {
        Engine::Log::Error("UnscrewProgressPanel '" + Owner().Path() +
                           "' has no radialProgress image to fill");
    }
}

bool UnscrewProgressPanel::IsShown() const {
    return Owner().ActiveInHierarchy();
}

float UnscrewProgressPanel::Progress() const {
    const Engine::Image* image = radialProgress.Get();
    return image ? image->FillAmount() : 0.0f;
}

void UnscrewProgressPanel::SetPosition(glm::vec3 worldPos) {
    _rect = Engine::Ref<Engine::UiRect>(Owner().GetComponent<Engine::UiRect>());
    // The root canvas of the ring's own tree is the scene's main canvas.
    Engine::Canvas* canvas = _rect ? _rect->RootCanvas() : nullptr;
    _canvasRect =
        Engine::Ref<Engine::UiRect>(canvas ? canvas->Owner().GetComponent<Engine::UiRect>() : nullptr);
    // Each failed check logs and returns before SetAnchoredPosition, so the ring stays where it
    // was.
    if (!_rect || !_canvasRect) {
        Engine::Log::Error("UnscrewProgressPanel '" + Owner().Path() +
                           "' needs a UI rectangle of its own under a canvas with a UI rectangle");
        return;
    }
    const Engine::Camera* camera = Engine::Camera::Main(GetWorld());
    if (!camera) {
        Engine::Log::Error("UnscrewProgressPanel '" + Owner().Path() +
                           "' found no main camera to place the ring");
        return;
    }
    // The x and y are fractions of the view, scaled below to canvas units: (0.5, 0.5) on a 1000 x
    // 2000 canvas gives (500, 1000). The depth in z is not used.
    const glm::vec3 viewport = camera->WorldToViewportPoint(worldPos);
    const glm::vec2 canvasSize = _canvasRect->SizeDelta();
    _rect->SetAnchoredPosition({viewport.x * canvasSize.x, viewport.y * canvasSize.y});
}

void UnscrewProgressPanel::Describe(Engine::FieldList<UnscrewProgressPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("radialProgress", &UnscrewProgressPanel::radialProgress);
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::UnscrewProgressPanel)
