#include "ui/TutorialHandPanel.h"

#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

#include "core/ServiceLocator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/effects/HintHighlight.h"
#include "game/interaction/ConnectorTouchController.h"
#include "game/structures/Connector.h"
#include "ui/PanelManager.h"
#include "ui/ScenarioInstructionPanel.h"

namespace Game::UI {

void TutorialHandPanel::Describe(Engine::FieldList<TutorialHandPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("animator", &TutorialHandPanel::animator);
}

bool TutorialHandPanel::FindRects() {
    if (_rect && _canvasRect)
        return true;
    _rect = Engine::Ref<Engine::UiRect>(Owner().GetComponent<Engine::UiRect>());
    Engine::Canvas* canvas = _rect ? _rect->RootCanvas() : nullptr;
    _canvasRect =
        Engine::Ref<Engine::UiRect>(canvas ? canvas->Owner().GetComponent<Engine::UiRect>() : nullptr);
    const Engine::Camera* camera = Engine::Camera::Main(GetWorld());
    if (!_rect || !_canvasRect || !camera) {
        Engine::Log::Error("TutorialHandPanel '" + Owner().Path() +
                           "' needs a UI rectangle of its own under a canvas, and a main camera");
        return false;
    }
    return true;
}

void TutorialHandPanel::Start() {
    PlayTutorial();
    if (!FindRects() || _followHint)
        return;
    const Engine::Camera* camera = Engine::Camera::Main(GetWorld());

    // Screw connectors only: Connector and its variants, not the static kind.
    const glm::vec3 eye = camera->GetTransform().Position();
    const std::vector<Game::Structures::Connector*> connectors =
        GetWorld().FindAll<Game::Structures::Connector>();
    if (connectors.empty())
        return;
    auto planeDistance = [eye](const Game::Structures::Connector* connector) {
        const glm::vec3 position = connector->GetTransform().Position();
        return glm::distance(glm::vec2(eye), glm::vec2(position));
    };
    const auto nearest =
        std::min_element(connectors.begin(), connectors.end(),
                         [&](const auto* a, const auto* b) { return planeDistance(a) < planeDistance(b); });
    const glm::vec3 viewport = camera->WorldToViewportPoint((*nearest)->GetTransform().Position());
    const glm::vec2 canvasSize = _canvasRect->SizeDelta();
    _rect->SetAnchoredPosition({viewport.x * canvasSize.x, viewport.y * canvasSize.y});
}

void TutorialHandPanel::Update() {
    Engine::ClipAnimation* clip = animator.Get();
    if (clip && !clip->IsPlaying())
        PlayTutorial();
    if (_followHint)
        FollowHint();
}

void TutorialHandPanel::PointAtHint() {
    _followHint = true;
    Open();
    if (!FindRects())
        return;
    if (!_arrow)
        _arrow = Engine::Ref<HintOrbitArrow>(&HintOrbitArrow::Create(*_canvasRect));
    FollowHint();
}

void TutorialHandPanel::FollowHint() {
    const Game::Effects::HintHighlight* hint = Game::Effects::HintHighlight::Existing();
    const Game::Structures::Connector* target = hint ? hint->Target() : nullptr;
    HintOrbitArrow* arrow = _arrow.Get();
    const Engine::Camera* camera = Engine::Camera::Main(GetWorld());
    if (!target || !camera || !_rect || !_canvasRect) {
        _followHint = false;
        if (arrow)
            arrow->Hide();
        Close();
        return;
    }
    const glm::vec3 at = target->GetTransform().Position();
    const glm::vec3 viewport = camera->WorldToViewportPoint(at);
    bool visible = viewport.z > 0.0f && viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f &&
                   viewport.y <= 1.0f;
    if (visible) {
        // Seen only if the pick ray through its pixel meets it before any part.
        const Engine::WorldRay ray = camera->ScreenPointToRay(glm::vec2(camera->WorldToScreenPoint(at)));
        const Engine::LayerMask mask = Engine::LayerMask::FromNames(
            {Game::Interaction::ConnectorTouchController::ConnectorLayerName,
             Game::Interaction::ConnectorTouchController::StructurePartLayerName});
        Engine::RaycastHit hit;
        visible = Engine::Physics::Raycast(ray.origin, ray.direction, hit,
                                           Game::Interaction::ConnectorTouchController::RayDistance, mask) &&
                  hit.object == &target->Owner();
    }
    Engine::CanvasGroup* group = popup.Get();
    if (visible) {
        const glm::vec2 canvasSize = _canvasRect->SizeDelta();
        _rect->SetAnchoredPosition({viewport.x * canvasSize.x, viewport.y * canvasSize.y});
        if (group)
            group->SetAlpha(1.0f);
        if (arrow)
            arrow->Hide();
        return;
    }
    if (group)
        group->SetAlpha(0.0f);
    // The way to swipe, chosen when the connector went out of sight and kept until it is seen
    // again (a way chosen afresh every frame would swing back and forth around a connector hidden
    // behind the middle). A swipe turns the structure with the finger, so the view comes round to
    // the side the finger leaves: a connector on the camera's left needs a swipe to the right.
    if (arrow && arrow->Shown() == HintOrbitArrow::Side::Hidden) {
        const Engine::Transform& eye = camera->GetTransform();
        const float side = glm::dot(at - eye.Position(), eye.Right());
        arrow->Point(side < 0.0f ? HintOrbitArrow::Side::Right : HintOrbitArrow::Side::Left);
    }
}

void TutorialHandPanel::PlayTutorial() {
    if (Engine::ClipAnimation* clip = animator.Get()) {
        clip->Play(TutoAnimName);
    } else {
        Engine::Log::Error("TutorialHandPanel '" + Owner().Path() + "' has no animator to play");
    }
}

void TutorialHandPanel::OnEnable() {
    auto& panels = CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>();
    if (ScenarioInstructionPanel* instruction = panels.GetPanel<ScenarioInstructionPanel>())
        instruction->OnClose.Add(this, &TutorialHandPanel::Close);
}

void TutorialHandPanel::OnDisable() {
    // The hand can be disabled when no manager is registered, so that is tested before GetService.
    if (!CoreTemplate::Scripts::ServiceLocator::HasService<PanelManager>())
        return;
    auto& panels = CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>();
    if (ScenarioInstructionPanel* instruction = panels.GetPanel<ScenarioInstructionPanel>())
        instruction->OnClose.Remove(this, &TutorialHandPanel::Close);
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::TutorialHandPanel)
