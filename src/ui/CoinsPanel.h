#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RichTextLabel.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::UI {

/// A plain label of the coins held (not a panel): drawn when it starts, redrawn on every
/// announced money change for as long as it exists, and drawn again each time it is shown anew
/// (a silent change made while it was hidden is then caught up).
class CoinsPanel : public Engine::Component {
public:
    /// Writes the coins held, in decimal.
    void RedrawCoins();

    static void Describe(Engine::FieldList<CoinsPanel>& fields);

protected:
    /// Listens to money changes and draws.
    void Start() override;
    /// Once started, draws the coins as they stand.
    void OnEnable() override;
    /// Stops listening.
    void OnDestroy() override;

private:
    /// The label that shows the coins.
    Engine::Ref<Engine::RichTextLabel> coinsText;
};

}  // namespace Game::UI
