#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/core/World.h"
#include "engine/input/TouchScript.h"

namespace Engine {

/// Plays a touch script through the simulated touch backend: the steps of playback frame N are
/// handed over at the start of the N-th frame run after Play (the first being frame 0), just
/// before the touch system reads them, so their events fire in that same frame.
class TouchScriptPlayer : public WorldSystem {
public:
    /// Runs before the input backends and the touch system.
    static constexpr std::int32_t Order = -120;

    explicit TouchScriptPlayer(World& world);

    /// The player of the current world, made on first use.
    static TouchScriptPlayer& Get();

    /// Starts `script` from its frame 0 at the next frame, replacing any script playing.
    void Play(TouchScript script);
    /// Loads `file` and plays it; throws TouchScriptError for a bad script (nothing starts then).
    void PlayFile(const std::filesystem::path& file);
    /// Stops playback; simulated fingers the script put down lift in the next frame.
    void Stop();

    /// Whether a script has steps left to hand over.
    bool Playing() const { return _playing; }
    /// Playback frame that the next frame will be.
    std::int64_t Frame() const { return _frame; }
    /// Steps handed over so far.
    std::size_t StepsPlayed() const { return _next; }

    void BeginFrame() override;
    std::int32_t SystemOrder() const override { return Order; }

private:
    World& _world;
    TouchScript _script;
    std::size_t _next = 0;
    std::int64_t _frame = 0;
    bool _playing = false;
};

}  // namespace Engine
