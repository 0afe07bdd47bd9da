#pragma once

#include "core/Optional.h"
#include "engine/core/Object.h"
#include "engine/ui/RichTextLabel.h"
#include "ui/Panel.h"

namespace Game::UI {

/// A panel of up to three currency counts: coins, gems and tickets. Each label is optional; an
/// enabled one is drawn when the panel starts, again each time the panel is shown anew (the counts
/// may have changed while nobody listened), and on its currency's change events while the panel
/// is enabled; a disabled one is neither drawn nor listened for.
class CurrencyPanel : public Panel {
public:
    /// Writes the coins held, if the money label is enabled.
    void ReDrawMoney();
    /// Writes the gems held, if the gems label is enabled.
    void ReDrawGems();
    /// Writes the tickets held, if the tickets label is enabled.
    void ReDrawTickets();

    static void Describe(Engine::FieldList<CurrencyPanel>& fields);

protected:
    /// Draws every enabled count.
    void Start() override;
    /// The close-outside wiring, then listening for the enabled counts' changes; once started,
    /// draws the counts as they stand.
    void OnEnable() override;
    /// The close-outside unwiring, then no more listening.
    void OnDisable() override;

private:
    using Label = CoreTemplate::Scripts::Optional<Engine::Ref<Engine::RichTextLabel>>;

    Label moneyText;
    Label gemsText;
    Label ticketsText;
};

}  // namespace Game::UI
