#include "core/saves/Item.h"

#include "core/ServiceLocator.h"
#include "core/saves/NewSaveManager.h"
#include "engine/core/TypeRegistry.h"

namespace CoreTemplate::Scripts {

void Item::Awake() {
    ServiceLocator::GetService<NewSaveManager>().RegisterSaveable(*this);
}

void Item::OnDestroy() {
    // When the level's bootstrap went first, its manager already forgot every saveable; a fetch
    // would only raise out of the engine's destruction pass.
    if (ServiceLocator::HasService<NewSaveManager>()) {
        ServiceLocator::GetService<NewSaveManager>().UnregisterSaveable(*this);
    }
}

void Item::SaveData(Engine::SaveWriter& writer) {
    writer.Write(HpKey, _hp);
}

void Item::Describe(Engine::FieldList<Item>&) {}

}  // namespace CoreTemplate::Scripts

BOLTFALL_REGISTER_COMPONENT(CoreTemplate::Scripts::Item)
