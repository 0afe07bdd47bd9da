#pragma once

#include "engine/core/Object.h"
#include "engine/ui/RichTextLabel.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The heads-up display of a special level: the level number. Like the demolition display it
/// brings the booster buttons with it.
class SpecialGameplayPanel : public Panel {
public:
    /// Prefix of the level label.
    static constexpr const char* LevelPrefix = "Level ";

    /// The base open, then the booster buttons open.
    void Open() override;
    /// The base close, then the booster buttons close.
    void Close() override;

    static void Describe(Engine::FieldList<SpecialGameplayPanel>& fields);

protected:
    /// Writes the level number.
    void Start() override;

private:
    /// Shows "Level " and the displayed level number.
    Engine::Ref<Engine::RichTextLabel> levelText;
};

}  // namespace Game::UI
