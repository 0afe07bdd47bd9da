#include "ui/FinishedLevelTile.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "ui/WinPanel.h"

namespace Game::UI {

void FinishedLevelTile::Describe(Engine::FieldList<FinishedLevelTile>& fields) {
    fields.Field("button", &FinishedLevelTile::button)
        .Field("numberText", &FinishedLevelTile::numberText)
        .Field("stars", &FinishedLevelTile::stars);
}

void FinishedLevelTile::Show(std::int32_t number, std::int32_t best) {
    // Rebinding a tile to the level it already shows changes nothing on screen.
    if (number == _level && best == _shownStars)
        return;
    _level = number;
    _shownStars = best;
    if (Engine::RichTextLabel* label = numberText.Get())
        label->SetText(std::to_string(number));
    Engine::Transform* row = stars.Get();
    if (!row)
        return;
    for (std::size_t i = 0; i < row->ChildCount(); ++i) {
        if (auto* image = row->GetChild(i).Owner().GetComponent<Engine::Image>())
            image->SetColor(static_cast<std::int32_t>(i) < best ? WinPanel::EarnedStarColor
                                                                : WinPanel::MissedStarColor);
    }
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::FinishedLevelTile)
