/*
 * Accumulates unscaled frame times in Update and turns each full sample into one averaged reading
 * for the label.
 */
#include "ui/DebugPanel.h"

#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

void DebugPanel::Describe(Engine::FieldList<DebugPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("fpsText", &DebugPanel::fpsText);
}

void DebugPanel::OnEnable() {
    Panel::OnEnable();
    // Drops a sample left half done when the panel was hidden; the last reading stays in
    // _framesPerSecond.
    _sampleTime = 0.0f;
    _sampleFrames = 0;
}

void DebugPanel::Update() {
    _sampleTime += Engine::Time::UnscaledDeltaTime();
    ++_sampleFrames;
    if (_sampleTime < SampleSeconds)
        return;
    // Both divisors are above zero here. For example, 30 frames in 0.5 s give "60 FPS  16.7 ms".
    _framesPerSecond = static_cast<float>(_sampleFrames) / _sampleTime;
    const float milliseconds = 1000.0f * _sampleTime / static_cast<float>(_sampleFrames);
    _sampleTime = 0.0f;
    _sampleFrames = 0;
    if (Engine::RichTextLabel* label = fpsText.Get()) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f FPS  %.1f ms", _framesPerSecond, milliseconds);
        label->SetText(text);
    }
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::DebugPanel)
