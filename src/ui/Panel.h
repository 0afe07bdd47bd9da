#pragma once

#include <string>

#include "core/Optional.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ClipAnimation.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::UI {

/// Base of every screen and pop-up: a component on a UI object that shows and hides itself,
/// optionally through an opening and a closing clip, and tells listeners when it closes.
///
/// A panel is shown while its object is active. Open activates it (and cancels the hiding at the end
/// of a close clip still playing) and either plays the clip "OpenPopup" or makes `popup` opaque. Close runs
/// and clears OnClose, then either plays the clip "ClosePopup" and deactivates the object when that clip is
/// over, or makes `popup` transparent and deactivates the object at once. The base keeps no shown flag of its
/// own.
///
/// Subclasses override Open and Close to add steps around these, and OnEnable / OnDisable to add
/// subscriptions; an override of OnEnable or OnDisable that does not call the base gives up the
/// close-outside wiring (a click on `closeOutside` closes the panel).
class Panel : public Engine::Component {
public:
    ~Panel() override = 0;

    /// Run once at the next close, in the order added, while the panel is still shown; cleared by
    /// every close (listeners added while it runs are dropped with the rest).
    Engine::Event<> OnClose;

    /// Shows the panel.
    virtual void Open();
    /// Runs and clears OnClose, then hides the panel.
    virtual void Close();
    /// The back key (Esc): dismisses the panel the way the player would and returns true, or
    /// returns false when going back does not dismiss this panel (the HUD, screens that move on
    /// through their own buttons). The base dismisses a panel with a close-outside button, as a
    /// click outside it does.
    virtual bool GoBack();

    template <typename T>
    static void Describe(Engine::FieldList<T>& fields) {
        fields.Field("closeOutside", &Panel::closeOutside)
            .Field("openAnimation", &Panel::openAnimation)
            .Field("closeAnimation", &Panel::closeAnimation)
            .Field("popup", &Panel::popup);
    }

protected:
    /// Wires the close-outside button; subclasses that add subscriptions call this first.
    void OnEnable() override;
    /// Unwires the close-outside button.
    void OnDisable() override;

    /// The group whose alpha a plain open sets to 1 and a plain close to 0.
    Engine::Ref<Engine::CanvasGroup> popup;

private:
    // Plays `clipName` and deactivates the panel once the component stops playing it.
    Engine::Routine WaitForAnimation(Engine::Ref<Engine::ClipAnimation> clip, std::string clipName);
    // The popup group's alpha, or an error naming this panel when it has none.
    void SetPopupAlpha(float alpha);

    CoreTemplate::Scripts::Optional<Engine::Ref<Engine::Button>> closeOutside;
    CoreTemplate::Scripts::Optional<Engine::Ref<Engine::ClipAnimation>> openAnimation;
    CoreTemplate::Scripts::Optional<Engine::Ref<Engine::ClipAnimation>> closeAnimation;
    // The running wait for the close clip; an Open stops it, so a panel reopened while its close
    // clip plays stays shown.
    Engine::RoutineHandle _closing;
};

}  // namespace Game::UI
