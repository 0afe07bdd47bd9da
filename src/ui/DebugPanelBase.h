#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "ui/Panel.h"

namespace Game::UI {

/// A developer panel's operations on the wallet: announced adjustments of each currency by any
/// amount (the wallet's own rules decide what a negative one does). Buttons laid out on the panel
/// can be bound to them with one amount for all three.
class DebugPanelBase : public Panel {
public:
    /// Adds `money` coins, announced.
    void AddMoney(std::int32_t money);
    /// Adds `gems` gems, announced.
    void AddGems(std::int32_t gems);
    /// Adds `tickets` tickets, announced.
    void AddTickets(std::int32_t tickets);

    static void Describe(Engine::FieldList<DebugPanelBase>& fields);

protected:
    /// Binds the buttons that are set to their operations with `amount`.
    void Start() override;

private:
    /// Adds `amount` coins when clicked; may be empty.
    Engine::Ref<Engine::Button> addMoneyButton;
    /// Adds `amount` gems when clicked; may be empty.
    Engine::Ref<Engine::Button> addGemsButton;
    /// Adds `amount` tickets when clicked; may be empty.
    Engine::Ref<Engine::Button> addTicketsButton;
    /// What one click of a bound button adds.
    std::int32_t amount = 1000;
};

}  // namespace Game::UI
