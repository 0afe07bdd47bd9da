#include "ui/MapLevelIndicator.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "ui/WinPanel.h"

namespace Game::UI {

void MapLevelIndicator::Describe(Engine::FieldList<MapLevelIndicator>& fields) {
    fields.Field("locked", &MapLevelIndicator::locked)
        .Field("unLocked", &MapLevelIndicator::unLocked)
        .Field("numberText", &MapLevelIndicator::numberText)
        .Field("stars", &MapLevelIndicator::stars);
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

void MapLevelIndicator::SetStars(std::int32_t best) {
    _shownStars = best;
    Engine::Transform* row = stars.Get();
    if (!row)
        return;
    row->Owner().SetActive(best > 0);
    for (std::size_t i = 0; i < row->ChildCount(); ++i) {
        if (auto* image = row->GetChild(i).Owner().GetComponent<Engine::Image>())
            image->SetColor(static_cast<std::int32_t>(i) < best ? WinPanel::EarnedStarColor
                                                                : WinPanel::MissedStarColor);
    }
}

bool MapLevelIndicator::IsLocked() const {
    const Engine::SceneObject* look = locked.Get();
    // Without a locked look the answer is false, even after SetLock(true).
    return look && look->ActiveSelf();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::MapLevelIndicator)
