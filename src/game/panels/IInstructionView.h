#pragma once

#include <string>

namespace Game::Panels {

/// Where a scenario shows its instruction when play starts. The game drives it through this
/// interface; the HUD implements it.
class IInstructionView {
public:
    virtual ~IInstructionView() = default;
    /// The instruction's text (rich text with colour tags).
    virtual void SetText(const std::string& text) = 0;
    /// Shows the instruction.
    virtual void Open() = 0;
};

}  // namespace Game::Panels
