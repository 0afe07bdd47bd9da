/*
 * Feeds the steps of a loaded script into the simulated touch backend as frames run. Play rewinds
 * the step index and frame counter, and each BeginFrame while playing hands over the steps that
 * have come due and then advances the counter.
 */
#include "engine/input/TouchScriptPlayer.h"

#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"

namespace Engine {

TouchScriptPlayer::TouchScriptPlayer(World& world) : _world(world) {}

TouchScriptPlayer& TouchScriptPlayer::Get() {
    return World::Current().GetSystem<TouchScriptPlayer>();
}

void TouchScriptPlayer::Play(TouchScript script) {
    _script = std::move(script);
    _next = 0;
    _frame = 0;
    _playing = !_script.Steps().empty();
    // Made now, so the touch system exists before the first scripted frame runs.
    _world.GetSystem<Touch>();
}

// Load runs first, so when it throws, a script already playing carries on untouched.
void TouchScriptPlayer::PlayFile(const std::filesystem::path& file) {
    Play(TouchScript::Load(file));
}

void TouchScriptPlayer::Stop() {
    // Tests the step index, not `_playing`, so fingers still held after the script has run out are
    // lifted too.
    if (_next > 0)
        _world.GetSystem<Touch>().Simulated().UpAll();
    _playing = false;
}

void TouchScriptPlayer::BeginFrame() {
    if (!_playing)
        return;
    SimulatedTouch& fingers = _world.GetSystem<Touch>().Simulated();
    const auto& steps = _script.Steps();
    // With steps at frames 0, 0 and 3, the first call hands over two, the next two none and the
    // fourth the last.
    while (_next < steps.size() && steps[_next].frame <= _frame) {
        const TouchScriptStep& step = steps[_next++];
        switch (step.action) {
            case TouchScriptAction::Down:
                fingers.Down(step.finger, step.position);
                break;
            case TouchScriptAction::Move:
                fingers.Move(step.finger, step.position);
                break;
            case TouchScriptAction::Up:
                if (step.hasPosition)
                    fingers.Move(step.finger, step.position);
                fingers.Up(step.finger);
                break;
        }
    }
    ++_frame;
    if (_next == steps.size())
        _playing = false;
}

}  // namespace Engine
