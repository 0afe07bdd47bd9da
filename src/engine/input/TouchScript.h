#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

/// What a scripted finger does.
enum class TouchScriptAction : std::int32_t { Down = 0, Move = 1, Up = 2 };

/// One line of a touch script.
struct TouchScriptStep {
    /// Frame of playback in whose input phase the step applies; the first frame played is 0.
    std::int64_t frame = 0;
    /// Simulated finger id (also the finger index asked for).
    std::int32_t finger = 0;
    TouchScriptAction action = TouchScriptAction::Down;
    /// Screen pixels, origin bottom-left. For an up, where the finger moves before it lifts.
    glm::vec2 position{0.0f};
    /// Whether `position` was given (always for down and move; optional for up).
    bool hasPosition = false;
    /// 1-based line of the script the step came from.
    std::int32_t line = 0;
};

/// A touch script that cannot be used, with the file and the 1-based line at fault (0: the whole file).
class TouchScriptError : public std::runtime_error {
public:
    TouchScriptError(std::string file, std::int32_t line, const std::string& problem);
    /// The script's file name as given.
    const std::string& File() const { return _file; }
    /// 1-based line at fault, 0 when the file as a whole is.
    std::int32_t Line() const { return _line; }

private:
    std::string _file;
    std::int32_t _line;
};

/// Finger events for the simulated touch backend, one JSON object per line:
///   {"frame": 12, "finger": 0, "action": "down", "x": 270, "y": 480}
/// `action` is "down", "move" or "up"; `x` and `y` are screen pixels from the bottom-left corner,
/// required for down and move and optional for up. Frames never go backwards; a finger goes down
/// before it moves or lifts, and lifts before it goes down again. Blank lines are skipped. Every
/// fault of a line (bad JSON, a number beyond the range of a double, nesting deeper than
/// MaxNesting) is a TouchScriptError naming the file and the line.
class TouchScript {
public:
    /// Deepest nesting of arrays and objects a line may hold; deeper lines are refused.
    static constexpr int MaxNesting = 16;

    /// Reads and checks `file`; throws TouchScriptError naming the file and line of the first fault.
    static TouchScript Load(const std::filesystem::path& file);
    /// Checks `text`; `sourceName` names it in errors.
    static TouchScript Parse(std::string_view text, std::string sourceName);

    /// The steps in file order.
    const std::vector<TouchScriptStep>& Steps() const { return _steps; }
    /// The name errors and logs use for the script.
    const std::string& SourceName() const { return _sourceName; }

private:
    std::vector<TouchScriptStep> _steps;
    std::string _sourceName;
};

}  // namespace Engine
