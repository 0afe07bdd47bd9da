#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::UI {

/// A booster button of the HUD: the UI button of its own object and the label that shows how many
/// of the booster the player holds.
class BoosterButton : public Engine::Component {
public:
    /// The label that shows the count.
    Engine::RichTextLabel* CountText() const { return countText.Get(); }
    /// The UI button of this object, looked up at each read (nullptr without one).
    Engine::Button* ButtonComp() const { return Owner().GetComponent<Engine::Button>(); }

    static void Describe(Engine::FieldList<BoosterButton>& fields);

protected:
    /// Looks the button of this object up again.
    void OnEnable() override;

private:
    /// The label that shows the count.
    Engine::Ref<Engine::RichTextLabel> countText;
    // The button of this object as found at the last enabling.
    Engine::Ref<Engine::Button> _button;
};

}  // namespace Game::UI
