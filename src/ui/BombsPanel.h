#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/RichTextLabel.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::UI {

/// A plain label of the bombs held (not a panel), beside the shop's offers and in the menu's top
/// bar. It follows every announced change of the bomb count for as long as it exists. A count that
/// rises while the label shows counts up one bomb per CountUpStepSeconds, so a purchase is seen
/// adding its bombs; a count that falls, and the first drawing, are shown at once.
///
///   shown, idle      the label reads the count held
///   counting up      the label steps from the number shown to the count held
///   hidden           nothing is drawn; shown again it reads the count at once
class BombsPanel : public Engine::Component {
public:
    /// Game seconds between two steps of a count-up.
    static constexpr float CountUpStepSeconds = 0.06f;

    /// Follows the bomb count: at once when it falls, counting up when it rises.
    void RedrawBombs();
    /// The number the label shows now (-1 before the first drawing).
    std::int32_t Shown() const { return _shown; }

    static void Describe(Engine::FieldList<BombsPanel>& fields);

protected:
    /// Listens to bomb changes and draws.
    void Start() override;
    /// Once started, draws the count as it stands (a count-up cut short by hiding is finished).
    void OnEnable() override;
    /// Stops listening.
    void OnDestroy() override;

private:
    static std::int32_t Held();
    void Show(std::int32_t count);
    Engine::Routine CountUp();

    /// The label that shows the bombs.
    Engine::Ref<Engine::RichTextLabel> bombsText;
    std::int32_t _shown = -1;
    bool _countingUp = false;
};

}  // namespace Game::UI
