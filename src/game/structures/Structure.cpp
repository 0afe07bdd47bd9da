#include "game/structures/Structure.h"

#include "core/events/GameEvents.h"
#include "engine/core/RunReport.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace Game::Structures {

using namespace CoreTemplate::Scripts;

void Structure::Start() {
    _connectorList.clear();
    for (Connector* connector : GetWorld().FindAll<Connector>(Engine::Include::ActiveOnly)) {
        _connectorList.emplace_back(connector);
    }
    ConnectorsTotalCount = static_cast<std::int32_t>(_connectorList.size());
    Engine::Ref<Structure> self(this);
    Engine::RunReport::Add(
        "connectors",
        [self]() -> nlohmann::json {
            const Structure* structure = self.Get();
            if (!structure)
                return nullptr;
            std::int32_t detached = 0;
            // Where each connector still holding is drawn, x and y in 0..1 from the screen's top
            // left, so that a test driving the game from outside (the browser's) can touch it.
            nlohmann::json onScreen = nlohmann::json::array();
            const Engine::Camera* camera = Engine::Camera::Main(structure->GetWorld());
            for (const auto& connector : structure->_connectorList) {
                const Connector* held = connector.Get();
                if (!held || !held->IsConnected()) {
                    ++detached;
                    continue;
                }
                if (!camera)
                    continue;
                const glm::vec3 viewport = camera->WorldToViewportPoint(held->GetTransform().Position());
                if (viewport.z > 0.0f)
                    onScreen.push_back({viewport.x, 1.0f - viewport.y});
            }
            return {
                {"total", structure->ConnectorsTotalCount}, {"detached", detached}, {"onScreen", onScreen}};
        },
        this);
}

void Structure::OnDestroy() {
    Engine::RunReport::RemoveOwner(this);
}

void Structure::OnEnable() {
    StructureEventBus::Subscribe(StructureEventType::ConnectorDetached, this,
                                 &Structure::OnConnectorDetached);
}

void Structure::OnDisable() {
    StructureEventBus::Unsubscribe(StructureEventType::ConnectorDetached, this,
                                   &Structure::OnConnectorDetached);
}

void Structure::OnConnectorDetached() {
    // The recount is absolute, so a repeated or foreign detach publishes the same counts again.
    std::int32_t count = 0;
    // Destroyed connectors keep their entry, so the divisor stays the same: with 8 listed, 2
    // destroyed and 1 disconnected, the count is 3 and the progress 0.375.
    for (const auto& connector : _connectorList) {
        const Connector* live = connector.Get();
        if (!live || !live->IsConnected())
            ++count;
    }
    // A structure without screw connectors reports 0 rather than 0 ÷ 0.
    _connectorDemolitionProgress =
        _connectorList.empty() ? 0.0f : static_cast<float>(count) / static_cast<float>(_connectorList.size());
    ConnectorsDestroyedCount = count;
    PublishDemolishProgressChange();
}

void Structure::PublishDemolishProgressChange() {
    DemolishEventBus::Publish(
        DemolishEventType::DemolishProgressChanged,
        DemolishData(_connectorDemolitionProgress, ConnectorsTotalCount, ConnectorsDestroyedCount));
}

}  // namespace Game::Structures

BOLTFALL_REGISTER_COMPONENT(Game::Structures::Structure)
