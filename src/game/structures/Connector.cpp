#include "game/structures/Connector.h"

#include "core/ServiceLocator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/structures/ApplyExplosionForce.h"
#include "services/Haptics.h"

namespace Game::Structures {

using CoreTemplate::Scripts::ServiceLocator;
using Game::Services::HapticKind;
using Game::Services::Haptics;

Connector::Connector() : ConnectorBase(UnbreakableJoints{}) {}

void Connector::Start() {
    ConnectorBase::Start();
    _boltsList.clear();
    for (Bolt* bolt : Owner().GetComponentsInChildren<Bolt>(Engine::Include::ActiveOnly))
        _boltsList.emplace_back(bolt);
}

void Connector::Unscrew(float drag, float deltaDrag) {
    if (drag >= 1.0f && IsConnected() && !OnUnscrewCompleting.Empty())
        OnUnscrewCompleting.Invoke(*this);
    for (const auto& bolt : _boltsList) {
        if (Bolt* live = bolt.Get())
            live->SetScrewTightness(drag, deltaDrag, ScrewingDirection::Screwing);
    }
    if (drag >= 1.0f) {
        BreakJoints();
        DetachBolts();
        ServiceLocator::GetService<Haptics>().PlayHaptic(HapticKind::Success);
    }
}

void Connector::ResetScrewing() {
    for (const auto& bolt : _boltsList) {
        if (Bolt* live = bolt.Get())
            live->SetScrewTightness(0.0f, 0.0f, ScrewingDirection::UnScrewing);
    }
}

void Connector::Explode(glm::vec3 center, float radius) {
    BreakJoints();
    for (const auto& bolt : _boltsList) {
        Bolt* live = bolt.Get();
        if (!live)
            continue;
        // Detach comes before the push because it turns the bolt into a free rigid body.
        live->Detach();
        live->Owner().AddComponent<ApplyExplosionForce>().InitForce(center, radius);
    }
    Owner().AddComponent<ApplyExplosionForce>().InitForce(center, radius);
    ServiceLocator::GetService<Haptics>().PlayHaptic(HapticKind::HeavyImpact);
}

void Connector::DetachBolts() {
    for (const auto& bolt : _boltsList) {
        if (Bolt* live = bolt.Get())
            live->Detach();
    }
}

}  // namespace Game::Structures

BOLTFALL_REGISTER_COMPONENT(Game::Structures::Connector)
BOLTFALL_REGISTER_COMPONENT(Game::Structures::UnbreakableConnector)
