#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::UI {

/// One tab of the main menu: its button and the highlight shown while the tab is selected. The
/// selected tab is shown by the highlights alone; nothing records it.
class MainMenuButton : public Engine::Component {
public:
    /// The tab's button.
    Engine::Button* Button() const { return button.Get(); }
    /// Shows the highlight, if there is one.
    void Select();
    /// Hides the highlight, if there is one.
    void DeSelect();
    /// Whether the highlight is shown (false without one).
    bool IsSelected() const;

    template <typename T>
    static void Describe(Engine::FieldList<T>& fields);

private:
    Engine::Ref<Engine::Button> button;
    /// The highlight of the selected tab; may be empty.
    Engine::Ref<Engine::SceneObject> selectedBG;
};

}  // namespace Game::UI
