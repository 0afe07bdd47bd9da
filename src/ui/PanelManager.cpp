#include "ui/PanelManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "ui/ScenarioInstructionPanel.h"
#include "ui/UnscrewProgressPanel.h"

namespace Game::UI {

PanelManager::PanelManager(const std::vector<Panel*>& panels) {
    for (Panel* panel : panels) {
        if (!panel)
            continue;
        // Dereferencing matters: typeid(*panel) gives the concrete class, whereas typeid(panel)
        // would be the same pointer type for every entry.
        const std::type_index type(typeid(*panel));
        if (_panels.contains(type)) {
            Engine::Log::Error("Two panels of type " + Engine::TypeRegistry::NameOf(*panel) + ": '" +
                               panel->Owner().Path() + "' is not registered, the first one stays");
            continue;
        }
        _panels.emplace(type, Engine::Ref<Panel>(panel));
        _order.push_back(type);
    }
}

std::vector<Panel*> PanelManager::FindPanels(const Engine::World& world) {
    return world.FindAll<Panel>(Engine::Include::Inactive);
}

bool PanelManager::GoBack() {
    // A panel going back may open or close others; walk a copy of the order.
    const std::vector<std::type_index> order = _order;
    for (auto type = order.rbegin(); type != order.rend(); ++type) {
        Panel* panel = Find(*type);
        if (panel && panel->Owner().ActiveInHierarchy() && panel->GoBack())
            return true;
    }
    return false;
}

void PanelManager::CloseAll(bool fadeOut) {
    (void)fadeOut;
    // A close may run listeners that change the panels; walk a copy of the order.
    const std::vector<std::type_index> order = _order;
    for (const std::type_index& type : order) {
        // Looked up afresh on each pass, so a panel that an earlier listener removed comes back as
        // nullptr and is skipped.
        if (Panel* panel = Find(type))
            panel->Close();
    }
}

Game::Panels::IUnscrewProgressView* PanelManager::FindUnscrewProgress() {
    return GetPanel<UnscrewProgressPanel>();
}

Game::Panels::IInstructionView* PanelManager::FindInstruction() {
    return GetPanel<ScenarioInstructionPanel>();
}

Panel* PanelManager::Find(std::type_index type) const {
    auto it = _panels.find(type);
    return it == _panels.end() ? nullptr : it->second.Get();
}

void PanelManager::Dispose() {
    _panels.clear();
    _order.clear();
}

}  // namespace Game::UI
