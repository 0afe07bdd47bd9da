/*
 * Wins a level through a single handler on the demolition event bus, which compares the two
 * connector counts of each progress report until they match.
 */
#include "game/scenarios/DemolishScenario.h"

#include "cameras/FollowCameraComponent.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Scenarios {

using CoreTemplate::Scripts::DemolishData;
using CoreTemplate::Scripts::DemolishEventBus;
using CoreTemplate::Scripts::DemolishEventType;

DemolishScenario::DemolishScenario() : ScenarioBase(ScenarioType::Special, 1.0f) {}

void DemolishScenario::Describe(Engine::FieldList<DemolishScenario>& fields) {
    ScenarioBase::Describe(fields);
}

void DemolishScenario::Start() {
    DemolishEventBus::Subscribe(DemolishEventType::DemolishProgressChanged, this,
                                &DemolishScenario::OnDemolishProgressChanged);
}

void DemolishScenario::OnDemolishProgressChanged(DemolishData data) {
    if (_isComplete)
        return;
    // With 8 connectors, a report of 7 changes nothing and a report of 8 wins.
    if (data.ConnectorsDestroyedCout == data.ConnectorsTotalCount) {
        PublishSuccess();
        // Latches the win, so a further report with equal counts does not publish success again.
        _isComplete = true;
    }
}

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_COMPONENT(Game::Scenarios::DemolishScenario)
