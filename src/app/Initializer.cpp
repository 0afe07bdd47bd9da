#include "app/Initializer.h"

#include <memory>

#include "core/CoroutineRunner.h"
#include "core/ServiceLocator.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/NewSaveManager.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "services/AdsService.h"
#include "services/Haptics.h"
#include "ui/PanelManager.h"

namespace CoreTemplate::Scripts {

void Initializer::Awake() {
    CoroutineRunner::I().Reset();
    ServiceLocator::Reset();
    // Every service is registered whatever happens to another: a wallet whose first save fails
    // still exists (the failure is logged where it happens), and should a constructor raise all
    // the same, the error is logged here instead of abandoning the rest of the scene's wake-up.
    auto registerService = [](const char* name, auto make) {
        try {
            ServiceLocator::RegisterService(make());
        } catch (const std::exception& error) {
            Engine::Log::Error(std::string("Initializer: the service ") + name +
                               " could not be created: " + error.what());
        }
    };
    registerService("PanelManager", [this] {
        return std::make_shared<Game::UI::PanelManager>(Game::UI::PanelManager::FindPanels(GetWorld()));
    });
    registerService("CurrencySaveManager", [] { return std::make_shared<CurrencySaveManager>(); });
    registerService("NewSaveManager", [] { return std::make_shared<NewSaveManager>(SaveDelay); });
    registerService("PerksSaveManager", [] { return std::make_shared<PerksSaveManager>(); });
    registerService("Haptics", [] { return std::make_shared<Game::Services::Haptics>(); });
    registerService("AdsService", [] { return std::make_shared<Game::Services::AdsService>(); });
}

void Initializer::OnDestroy() {
    // Should the save manager be missing, the fetch raises and the remaining steps do not run; the
    // error is logged instead of escaping the engine's destruction pass.
    try {
        ServiceLocator::UnregisterService<Game::UI::PanelManager>();
        ServiceLocator::UnregisterService<CurrencySaveManager>();
        ServiceLocator::GetService<NewSaveManager>().UnregisterAll();
        ServiceLocator::UnregisterService<NewSaveManager>();
        ServiceLocator::UnregisterService<Game::Services::Haptics>();
        // Disposes the two services not named above: the booster inventory and the ad pacing.
        ServiceLocator::Reset();
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("Initializer: ") + error.what());
    }
}

void Initializer::Describe(Engine::FieldList<Initializer>&) {}

}  // namespace CoreTemplate::Scripts

BOLTFALL_REGISTER_COMPONENT(CoreTemplate::Scripts::Initializer)
