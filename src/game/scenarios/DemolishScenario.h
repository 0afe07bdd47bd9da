#pragma once

#include "core/events/GameEvents.h"
#include "game/scenarios/ScenarioBase.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Scenarios {

/// The goal of a demolition level: won when every counted (screw) connector of the structure has
/// been detached, as the structure's demolition progress reports. It has no failure path.
///
/// Only the two counts decide; the progress fraction is not consulted. A structure that counts no
/// connector wins at its first report (0 of 0).
class DemolishScenario : public ScenarioBase {
public:
    DemolishScenario();

    static void Describe(Engine::FieldList<DemolishScenario>& fields);

protected:
    /// Listens to the demolition progress for good.
    void Start() override;

private:
    void OnDemolishProgressChanged(CoreTemplate::Scripts::DemolishData data);
};

}  // namespace Game::Scenarios
