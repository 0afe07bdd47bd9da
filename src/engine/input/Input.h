#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/World.h"

namespace Engine {

/// Keyboard keys the game and the developer tools can read.
// clang-format off
enum class Key : std::int32_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Return, Escape, Tab, Backspace, Delete,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count  // number of keys, not a key
};
// clang-format on

/// The keyboard, read through static calls (`Input::GetKeyDown(Key::Escape)`). Key changes
/// reported between two frames are applied in the next frame's input phase, so "pressed this
/// frame" holds for exactly one frame, however the frame and the key events interleave.
class Input : public WorldSystem {
public:
    explicit Input(World& world);

    /// The keyboard of the current world, made on first use.
    static Input& Get();

    /// Whether `key` is held down this frame.
    static bool GetKey(Key key);
    /// Whether `key` went down in this frame.
    static bool GetKeyDown(Key key);
    /// Whether `key` went up in this frame.
    static bool GetKeyUp(Key key);
    /// Whether either Ctrl key is held this frame.
    static bool CtrlHeld() { return GetKey(Key::LeftCtrl) || GetKey(Key::RightCtrl); }

    /// A key went down or up; applied in the next input phase. Backends and tests call it.
    void ReportKey(Key key, bool down);
    /// Every held key goes up (the window lost the keyboard focus).
    void ReportAllKeysUp();

    bool Held(Key key) const { return _held[Slot(key)]; }
    bool Pressed(Key key) const { return _pressed[Slot(key)]; }
    bool Released(Key key) const { return _released[Slot(key)]; }

    void BeginFrame() override;
    std::int32_t SystemOrder() const override { return -100; }

private:
    static constexpr std::size_t KeyCount = static_cast<std::size_t>(Key::Count);
    static std::size_t Slot(Key key);

    struct Change {
        Key key;
        bool down;
    };
    std::array<bool, KeyCount> _held{};
    std::array<bool, KeyCount> _pressed{};
    std::array<bool, KeyCount> _released{};
    std::vector<Change> _changes;
};

}  // namespace Engine
