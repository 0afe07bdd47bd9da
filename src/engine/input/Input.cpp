#include "engine/input/Input.h"

namespace Engine {

// Queues reported key changes and applies them together in BeginFrame, which rebuilds the pressed
// and released flags that the static queries read for that frame.
Input::Input(World& /*world*/) {
    _changes.reserve(16);
}

Input& Input::Get() {
    return World::Current().GetSystem<Input>();
}

bool Input::GetKey(Key key) {
    return Get().Held(key);
}

bool Input::GetKeyDown(Key key) {
    return Get().Pressed(key);
}

bool Input::GetKeyUp(Key key) {
    return Get().Released(key);
}

// Out-of-range keys, negative ones included, fall to slot 0, which no report ever sets, so queries
// for them answer false.
std::size_t Input::Slot(Key key) {
    const auto slot = static_cast<std::size_t>(key);
    return slot < KeyCount ? slot : 0;
}

void Input::ReportKey(Key key, bool down) {
    if (key == Key::None || Slot(key) == 0)
        return;
    _changes.push_back({key, down});
}

void Input::ReportAllKeysUp() {
    for (std::size_t slot = 1; slot < KeyCount; ++slot) {
        _changes.push_back({static_cast<Key>(slot), false});
    }
}

void Input::BeginFrame() {
    _pressed.fill(false);
    _released.fill(false);
    for (const Change& change : _changes) {
        const std::size_t slot = Slot(change.key);
        // A down and up queued together leave the key unheld but both pressed and released.
        if (change.down && !_held[slot]) {
            _held[slot] = true;
            _pressed[slot] = true;
        } else if (!change.down && _held[slot]) {
            _held[slot] = false;
            _released[slot] = true;
        }
    }
    _changes.clear();
}

}  // namespace Engine
