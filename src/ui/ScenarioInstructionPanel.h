#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/input/Finger.h"
#include "engine/ui/RichTextLabel.h"
#include "game/interaction/ICameraStatMediator.h"
#include "game/interaction/IPhysicInteractionMediator.h"
#include "game/panels/IInstructionView.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The level's instruction, laid over the 3D view when play starts and dismissed by any finger
/// going down anywhere. While it is open it vetoes both the orbit camera and touching the structure,
/// except for the finger that closes it: that one goes on to grab or orbit as if the card were gone.
class ScenarioInstructionPanel : public Panel,
                                 public Game::Interaction::ICameraStatMediator,
                                 public Game::Interaction::IPhysicInteractionMediator,
                                 public Game::Panels::IInstructionView {
public:
    /// The instruction label's text (rich text with colour tags).
    void SetText(const std::string& text) override;
    /// Shows the panel; the instruction counts as open from here.
    void Open() override;
    /// Hides the panel; the instruction no longer counts as open.
    void Close() override;

    /// Going back dismisses the instruction, as any finger does.
    bool GoBack() override {
        Close();
        return true;
    }

    /// True between this panel's Open and its next Close.
    bool IsOpen() const { return _isOpen; }
    /// True while the instruction is open.
    bool ShouldBlockCameraControls() override { return _isOpen; }
    /// True while the instruction is open.
    bool ShouldBlockPhysicInteraction() override { return _isOpen; }
    /// The finger that closes the instruction also grabs what it went down on.
    bool IsLiftedByFingerDown() const override { return true; }

    static void Describe(Engine::FieldList<ScenarioInstructionPanel>& fields);

protected:
    /// The close-outside wiring, then listening for any finger going down.
    void OnEnable() override;
    /// The close-outside unwiring, then no more listening.
    void OnDisable() override;

private:
    void OnFingerDown(const Engine::Finger& finger);

    /// The label that shows the instruction.
    Engine::Ref<Engine::RichTextLabel> instructionText;
    bool _isOpen = false;
};

}  // namespace Game::UI
