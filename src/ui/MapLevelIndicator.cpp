/*
 * Shows one map marker by switching two look objects and writing a number. The references may be
 * empty, and the part concerned is then skipped.
 */
#include "ui/MapLevelIndicator.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

void MapLevelIndicator::Describe(Engine::FieldList<MapLevelIndicator>& fields) {
    fields.Field("locked", &MapLevelIndicator::locked)
        .Field("unLocked", &MapLevelIndicator::unLocked)
        .Field("numberText", &MapLevelIndicator::numberText);
}

void MapLevelIndicator::Awake() {
    // MapPanel reads Rect() right after activating a new copy, so this lookup cannot wait for
    // Start.
    _rect = Engine::Ref<Engine::UiRect>(Owner().GetComponent<Engine::UiRect>());
}

void MapLevelIndicator::SetLock(bool isLocked) {
    if (Engine::SceneObject* look = locked.Get())
        look->SetActive(isLocked);
    if (Engine::SceneObject* look = unLocked.Get())
        look->SetActive(!isLocked);
}

void MapLevelIndicator::SetLevelNumber(std::int32_t number) {
    if (Engine::RichTextLabel* label = numberText.Get())
        label->SetText(std::to_string(number));
}

bool MapLevelIndicator::IsLocked() const {
    const Engine::SceneObject* look = locked.Get();
    // Without a locked look the answer is false, even after SetLock(true).
    return look && look->ActiveSelf();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::MapLevelIndicator)
