#include "game/interaction/ConnectorTouchController.h"

#include <glm/glm.hpp>

#include "core/ServiceLocator.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "services/Haptics.h"
#include "ui/PanelManager.h"

namespace Game::Interaction {

using CoreTemplate::Scripts::ServiceLocator;
using Game::Services::HapticKind;
using Game::Services::Haptics;
using Game::Structures::Connector;
using Game::Structures::ConnectorBase;

Connector* ConnectorTouchController::GetConnectorUnderTouch(const Engine::Finger& finger) const {
    const Engine::LayerMask mask = Engine::LayerMask::FromNames({ConnectorLayerName, StructurePartLayerName});
    // The finger's ray from the main camera.
    const Engine::WorldRay ray = finger.GetRay(nullptr);
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray.origin, ray.direction, hit, RayDistance, mask))
        return nullptr;
    if (!hit.object || !hit.object->CompareTag(ConnectorTagName))
        return nullptr;
    // A static connector carries the tag but is no screw connector: it cannot be grabbed.
    return hit.object->GetComponent<Connector>();
}

void ConnectorTouchController::OnFingerDown(const Engine::Finger& finger) {
    _isTouchDown = true;
    beginTouchPosition = finger.StartScreenPosition();
    _connector = Engine::Ref<Connector>(GetConnectorUnderTouch(finger));
    // A vetoed touch keeps what it found; the next finger-up resets it, which does no harm.
    if (IsPhysicInteractionBlocked())
        return;
    Connector* connector = _connector.Get();
    if (!connector || !connector->IsConnected())
        return;

    // One subscription per grab; each coming apart removes one.
    connector->OnExplodeEvent.Add(this, &ConnectorTouchController::OnConnectorExploded);
    _isPointingOnConnector = true;
    ServiceLocator::GetService<Haptics>().PlayHaptic(HapticKind::MediumImpact);

    if (!unscrewProgressPanel) {
        unscrewProgressPanel = Engine::Ref<Game::UI::UnscrewProgressPanel>(
            ServiceLocator::GetService<Game::UI::PanelManager>().GetPanel<Game::UI::UnscrewProgressPanel>());
    }
    if (Game::UI::UnscrewProgressPanel* panel = unscrewProgressPanel.Get()) {
        panel->Open();
        // Placed once: the ring stays where the connector was grabbed.
        panel->SetPosition(connector->GetTransform().Position());
    }
}

void ConnectorTouchController::OnFingerSet(const Engine::Finger& finger) {
    if (_isTouchDown)
        touchPosition = finger.ScreenPosition();
    Connector* connector = _connector.Get();
    if (!_isPointingOnConnector || !connector || !connector->IsConnected())
        return;

    // Raw pixels in any direction, not limited to 1: the finger travel for a full unscrew
    // depends on the screen.
    const float drag = glm::distance(beginTouchPosition, touchPosition) / DragDistance;
    connector->Unscrew(drag, drag - _lastDrag);
    _lastDrag = drag;
    if (Game::UI::UnscrewProgressPanel* panel = unscrewProgressPanel.Get())
        panel->SetProgress(drag);
}

void ConnectorTouchController::OnFingerUp(const Engine::Finger& /*finger*/) {
    _isTouchDown = false;
    ForgetConnector();
    _isPointingOnConnector = false;
    // On every lift, held connector or not; the haptics cool-down may swallow it.
    ServiceLocator::GetService<Haptics>().PlayHaptic(HapticKind::LightImpact);
}

void ConnectorTouchController::ForgetConnector() {
    if (Connector* connector = _connector.Get()) {
        // On a connector that came apart this does nothing visible.
        connector->ResetScrewing();
    }
    _connector.Reset();
    if (Game::UI::UnscrewProgressPanel* panel = unscrewProgressPanel.Get();
        panel && panel->Owner().ActiveInHierarchy()) {
        panel->Close();
    }
}

void ConnectorTouchController::OnConnectorExploded(ConnectorBase& connector) {
    connector.OnExplodeEvent.Remove(this, &ConnectorTouchController::OnConnectorExploded);
    // The hold state stays until the finger lifts, so the camera keeps still until then.
    if (Game::UI::UnscrewProgressPanel* panel = unscrewProgressPanel.Get())
        panel->Close();
}

}  // namespace Game::Interaction

BOLTFALL_REGISTER_COMPONENT(Game::Interaction::ConnectorTouchController)
