#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiRect.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::UI {

/// One finished level in the map's list: its number, its best stars (lit, the rest greyed) and a
/// button that plays it again. The list reuses a few tiles for whatever levels are in sight, so a
/// tile is told which level it shows, and its button's clicks go to the list.
class FinishedLevelTile : public Engine::Component {
public:
    /// Shows level `number` with `best` stars lit (0 to 3).
    void Show(std::int32_t number, std::int32_t best);
    /// The level shown (0 before the first Show).
    std::int32_t Level() const { return _level; }
    /// Stars lit.
    std::int32_t ShownStars() const { return _shownStars; }
    /// The button that replays the level (nullptr when none is set).
    Engine::Button* Button() const { return button.Get(); }
    /// The tile's own UI rectangle (nullptr when it has none).
    Engine::UiRect* Rect() const { return Owner().GetComponent<Engine::UiRect>(); }
    /// The number label (nullptr when none is set).
    Engine::RichTextLabel* NumberText() const { return numberText.Get(); }

    static void Describe(Engine::FieldList<FinishedLevelTile>& fields);

private:
    /// Replays the level.
    Engine::Ref<Engine::Button> button;
    /// The level number.
    Engine::Ref<Engine::RichTextLabel> numberText;
    /// The row of star images, one child each, left to right; may be empty.
    Engine::Ref<Engine::Transform> stars;
    std::int32_t _level = 0;
    std::int32_t _shownStars = 0;
};

}  // namespace Game::UI
