#include "app/PostInitializer.h"

#include "core/ServiceLocator.h"
#include "core/saves/NewSaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace CoreTemplate::Scripts {

void PostInitializer::Awake() {
    // A missing save manager (its bootstrap failed) or a save that cannot be written is logged
    // rather than thrown into the engine's wake-up pass, which would abandon the rest of the scene.
    try {
        ServiceLocator::GetService<NewSaveManager>().Load();
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("PostInitializer: ") + error.what());
    }
}

void PostInitializer::Describe(Engine::FieldList<PostInitializer>&) {}

}  // namespace CoreTemplate::Scripts

BOLTFALL_REGISTER_COMPONENT(CoreTemplate::Scripts::PostInitializer)
