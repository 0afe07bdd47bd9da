#include "core/Initializer.h"

#include <memory>

#include "core/CoroutineRunner.h"
#include "core/ServiceLocator.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/NewSaveManager.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "services/AdsService.h"
#include "services/Haptics.h"
#include "ui/PanelManager.h"

namespace CoreTemplate::Scripts {

void Initializer::Awake() {
    CoroutineRunner::I().Reset();
    ServiceLocator::Reset();
    // A constructor that fails (a save that cannot be written) leaves the services after it
    // unregistered; their fetches then raise. The failure is logged here rather than thrown into
    // the engine's wake-up pass, which would abandon the rest of the scene.
    try {
        ServiceLocator::RegisterService(std::make_shared<Game::UI::PanelManager>(
            Game::UI::PanelManager::FindPanels(Engine::World::Current())));
        ServiceLocator::RegisterService(std::make_shared<CurrencySaveManager>());
        ServiceLocator::RegisterService(std::make_shared<NewSaveManager>(SaveDelay));
        ServiceLocator::RegisterService(std::make_shared<PerksSaveManager>());
        ServiceLocator::RegisterService(std::make_shared<Game::Services::Haptics>());
        ServiceLocator::RegisterService(std::make_shared<Game::Services::AdsService>());
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("Initializer: a service could not be created: ") + error.what());
    }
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

}  // namespace CoreTemplate::Scripts

BOLTFALL_REGISTER_COMPONENT(CoreTemplate::Scripts::Initializer)
