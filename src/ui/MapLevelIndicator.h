#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiRect.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::UI {

/// One marker of the level map, with a locked and an unlocked look and a number.
class MapLevelIndicator : public Engine::Component {
public:
    /// Shows the locked look exactly when `isLocked`, the unlocked look exactly when not.
    void SetLock(bool isLocked);
    /// Writes `number` in decimal.
    void SetLevelNumber(std::int32_t number);
    /// Shows the best stars won on the level: the row of `stars` appears once a level has any,
    /// its first `best` images lit and the others greyed.
    void SetStars(std::int32_t best);
    /// Stars shown (0: the row is hidden).
    std::int32_t ShownStars() const { return _shownStars; }
    /// The marker's own UI rectangle, found when it was created.
    Engine::UiRect* Rect() const { return _rect.Get(); }
    /// Whether the locked look is shown.
    bool IsLocked() const;
    /// The number label (nullptr when none is set).
    Engine::RichTextLabel* NumberText() const { return numberText.Get(); }

    static void Describe(Engine::FieldList<MapLevelIndicator>& fields);

protected:
    /// Finds its own UI rectangle.
    void Awake() override;

private:
    /// The look of a level not yet reached.
    Engine::Ref<Engine::SceneObject> locked;
    /// The look of the level about to be played.
    Engine::Ref<Engine::SceneObject> unLocked;
    /// The level number.
    Engine::Ref<Engine::RichTextLabel> numberText;
    /// The row of star images under the marker; may be empty.
    Engine::Ref<Engine::Transform> stars;
    std::int32_t _shownStars = 0;
    Engine::Ref<Engine::UiRect> _rect;
};

}  // namespace Game::UI
