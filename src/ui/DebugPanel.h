#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/ui/RichTextLabel.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The developer overlay with a frame-rate label. While it is shown the label is rewritten every
/// SampleSeconds of real time with the mean frame rate and frame time of the frames in between,
/// so a paused game (time scale 0) still reads its true rate. Debug builds open and close it with
/// the main canvas's MainCanvas::DebugKey.
class DebugPanel : public Panel {
public:
    /// Real seconds of frames averaged into one reading.
    static constexpr float SampleSeconds = 0.5f;

    /// The last reading, frames per second (0 before the first).
    float FramesPerSecond() const { return _framesPerSecond; }

    static void Describe(Engine::FieldList<DebugPanel>& fields);

protected:
    /// Adds this frame's real time and rewrites the label once a sample is complete.
    void Update() override;
    /// Starts a new sample.
    void OnEnable() override;

private:
    /// The frame-rate label.
    Engine::Ref<Engine::RichTextLabel> fpsText;

    float _sampleTime = 0.0f;        // real seconds in the current sample
    std::int32_t _sampleFrames = 0;  // frames in the current sample
    float _framesPerSecond = 0.0f;
};

}  // namespace Game::UI
