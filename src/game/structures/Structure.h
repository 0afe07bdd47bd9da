#pragma once

#include <cstdint>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Object.h"
#include "game/structures/Connector.h"

namespace Game::Structures {

/// The level's structure: lists its screw connectors at start-up and, on every detachment,
/// recounts how many are no longer connected and publishes the demolition counts and ratio.
class Structure : public CoreTemplate::Scripts::Singleton<Structure> {
public:
    /// Screw connectors listed at start-up (hidden from the scene editor).
    std::int32_t ConnectorsTotalCount = 0;
    /// Listed connectors not connected at the last recount (hidden from the scene editor).
    std::int32_t ConnectorsDestroyedCount = 0;

    /// Detached ÷ listed as of the last recount; 0 before the first.
    float Progress() const { return _connectorDemolitionProgress; }
    const std::vector<Engine::Ref<Connector>>& Connectors() const { return _connectorList; }
    /// Puts back the counts of an earlier moment (an undo) and publishes them, so that what shows
    /// the progress shows them again.
    void RestoreCounts(std::int32_t destroyed, float progress) {
        ConnectorsDestroyedCount = destroyed;
        _connectorDemolitionProgress = progress;
        PublishDemolishProgressChange();
    }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnConnectorDetached();
    void PublishDemolishProgressChange();

    std::vector<Engine::Ref<Connector>> _connectorList;
    float _connectorDemolitionProgress = 0.0f;
};

}  // namespace Game::Structures
