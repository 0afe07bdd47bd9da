/*
 * Points a hand graphic at a screw connector and keeps its clip looping. Start plays the clip,
 * then looks up the rectangles of the panel and its root canvas and uses them once to set the
 * position; Update only watches for the end of the clip. OnEnable and OnDisable are a pair around
 * the instruction panel's OnClose event, which calls the hand's Close.
 */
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
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/structures/Connector.h"
#include "ui/PanelManager.h"
#include "ui/ScenarioInstructionPanel.h"

namespace Game::UI {

void TutorialHandPanel::Describe(Engine::FieldList<TutorialHandPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("animator", &TutorialHandPanel::animator);
}

void TutorialHandPanel::Start() {
    // Comes before the lookups, so the hand still animates when a return below leaves it unplaced.
    PlayTutorial();

    _rect = Engine::Ref<Engine::UiRect>(Owner().GetComponent<Engine::UiRect>());
    Engine::Canvas* canvas = _rect ? _rect->RootCanvas() : nullptr;
    _canvasRect =
        Engine::Ref<Engine::UiRect>(canvas ? canvas->Owner().GetComponent<Engine::UiRect>() : nullptr);
    const Engine::Camera* camera = Engine::Camera::Main(GetWorld());
    // A missing canvas also leaves _canvasRect empty, so this test covers that case too.
    if (!_rect || !_canvasRect || !camera) {
        Engine::Log::Error("TutorialHandPanel '" + Owner().Path() +
                           "' needs a UI rectangle of its own under a canvas, and a main camera");
        return;
    }

    // Screw connectors only: Connector and its variants, not the static kind.
    const glm::vec3 eye = camera->GetTransform().Position();
    const std::vector<Game::Structures::Connector*> connectors =
        GetWorld().FindAll<Game::Structures::Connector>();
    // For an empty list min_element would return end(), which must not be dereferenced; the hand
    // keeps its present position.
    if (connectors.empty())
        return;
    // Drops z before measuring: an eye at (0, 0, -10) and a connector at (3, 4, 50) are 5 apart.
    auto planeDistance = [eye](const Game::Structures::Connector* connector) {
        const glm::vec3 position = connector->GetTransform().Position();
        return glm::distance(glm::vec2(eye), glm::vec2(position));
    };
    const auto nearest =
        std::min_element(connectors.begin(), connectors.end(),
                         [&](const auto* a, const auto* b) { return planeDistance(a) < planeDistance(b); });
    const glm::vec3 viewport = camera->WorldToViewportPoint((*nearest)->GetTransform().Position());
    const glm::vec2 canvasSize = _canvasRect->SizeDelta();
    // Viewport coordinates are fractions of the view: (0.5, 0.25) on a 1000 x 2000 canvas becomes
    // (500, 500).
    _rect->SetAnchoredPosition({viewport.x * canvasSize.x, viewport.y * canvasSize.y});
}

void TutorialHandPanel::Update() {
    // A missing animator is passed over silently here, since PlayTutorial would log its error on
    // every update.
    Engine::ClipAnimation* clip = animator.Get();
    if (clip && !clip->IsPlaying())
        PlayTutorial();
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
