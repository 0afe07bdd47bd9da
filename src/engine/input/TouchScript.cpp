/*
 * Reads a touch script, one JSON object per line, into a list of steps that has been checked as a
 * whole. Load reads the file and hands its text to Parse, which can also be given text directly.
 * Parse checks each line's fields first and then its place in the sequence: frames may not go
 * backwards, and a finger must be down before it moves or lifts. The first problem throws a
 * TouchScriptError naming the source and line, so a caller never receives a partial script.
 */
#include "engine/input/TouchScript.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

std::string Describe(const std::string& file, std::int32_t line, const std::string& problem) {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + problem : file + ": " + problem;
}

// The JSON library stores 3.0 as a floating-point value, so it is refused here even though its
// value is whole.
bool IsWholeNumber(const Json& value) {
    return value.is_number_integer() || value.is_number_unsigned();
}

// A coordinate: any finite number.
float ReadCoordinate(const Json& object, const char* name, const auto& fail) {
    const Json& value = object.at(name);
    if (!value.is_number())
        fail(std::string("\"") + name + "\" must be a number of pixels");
    const double number = value.get<double>();
    // Checked as a double before narrowing: 1e39 is finite as a double but does not fit a float.
    if (!std::isfinite(number) || std::abs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        fail(std::string("\"") + name + "\" must be a finite number within the range of a float");
    return static_cast<float>(number);
}

}  // namespace

// The base class is initialised before the members, so Describe reads the file name before it is
// moved into _file.
TouchScriptError::TouchScriptError(std::string file, std::int32_t line, const std::string& problem)
    : std::runtime_error(Describe(file, line, problem)), _file(std::move(file)), _line(line) {}

TouchScript TouchScript::Load(const std::filesystem::path& file) {
    // A folder opens and reads as nothing on some systems: refuse it rather than play nothing.
    std::error_code code;
    // The error_code overload does not throw on a failed lookup; a missing file is then reported
    // by the open check below.
    const auto status = std::filesystem::status(file, code);
    if (!code && std::filesystem::is_directory(status))
        throw TouchScriptError(file.string(), 0, "cannot open the touch script: it is a folder");
    // Binary mode keeps line endings as they are in the file; Parse removes the carriage returns
    // itself.
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw TouchScriptError(file.string(), 0, "cannot open the touch script");
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad())
        throw TouchScriptError(file.string(), 0, "cannot read the touch script");
    return Parse(text.str(), file.string());
}

TouchScript TouchScript::Parse(std::string_view text, std::string sourceName) {
    TouchScript script;
    script._sourceName = std::move(sourceName);
    // Finger id -> line of the down that put it on the screen.
    std::map<std::int32_t, std::int32_t> downSince;
    std::int64_t lastFrame = 0;
    std::int32_t lastFrameLine = 0;

    std::int32_t lineNumber = 0;
    std::size_t begin = 0;
    // The comparison includes the end of the text, so empty text or a final newline gives one last
    // empty line, which ends the loop. Empty text therefore yields a script without steps.
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        // Counted before blank lines are skipped, so that the numbers in errors match the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            if (end == text.size())
                break;
            continue;
        }

        // Always throws, so the code after each check can rely on the condition it tested.
        auto fail = [&](const std::string& problem) {
            throw TouchScriptError(script._sourceName, lineNumber, problem);
        };
        Json object;
        std::string problem;
        if (!ParseJsonText(line, TouchScript::MaxNesting, object, problem))
            fail("not valid JSON (" + problem + ")");
        if (!object.is_object())
            fail("expected one JSON object per line");
        // Unknown fields are refused, so a misspelt optional field such as "X" on an up is
        // reported rather than ignored.
        for (const auto& [key, value] : object.items()) {
            if (key != "frame" && key != "finger" && key != "action" && key != "x" && key != "y") {
                fail("unknown field \"" + key + "\" (expected frame, finger, action, x, y)");
            }
        }

        TouchScriptStep step;
        step.line = lineNumber;
        if (!object.contains("frame"))
            fail("missing \"frame\"");
        const Json& frame = object.at("frame");
        // An unsigned value too large for a signed 64-bit integer turns negative in the
        // conversion, so this test refuses it as well.
        if (!IsWholeNumber(frame) || (frame.is_number_integer() && frame.get<std::int64_t>() < 0)) {
            fail("\"frame\" must be a whole number of 0 or more");
        }
        step.frame = frame.get<std::int64_t>();

        if (!object.contains("finger"))
            fail("missing \"finger\"");
        const Json& finger = object.at("finger");
        // The upper bound keeps the later cast to 32 bits from changing the id.
        if (!IsWholeNumber(finger) || finger.get<std::int64_t>() < 0 ||
            finger.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
            fail("\"finger\" must be a whole number of 0 or more");
        }
        step.finger = static_cast<std::int32_t>(finger.get<std::int64_t>());

        if (!object.contains("action"))
            fail("missing \"action\"");
        const Json& action = object.at("action");
        // Only a plain value is echoed back in the error: an array or object could be any size.
        const std::string name = action.is_string()                        ? action.get<std::string>()
                                 : action.is_array() || action.is_object() ? std::string(action.type_name())
                                                                           : action.dump();
        if (name == "down") {
            step.action = TouchScriptAction::Down;
        } else if (name == "move") {
            step.action = TouchScriptAction::Move;
        } else if (name == "up") {
            step.action = TouchScriptAction::Up;
        } else {
            fail("\"action\" must be \"down\", \"move\" or \"up\", not " +
                 (action.is_string() ? "\"" + name + "\"" : name));
        }

        const bool hasX = object.contains("x");
        const bool hasY = object.contains("y");
        // The coordinates come as a pair or not at all. Only an up may omit both, and hasPosition
        // then stays unset.
        if (hasX != hasY)
            fail(hasX ? "\"x\" given without \"y\"" : "\"y\" given without \"x\"");
        if (!hasX && step.action != TouchScriptAction::Up)
            fail("missing \"x\" and \"y\" for a " + name);
        if (hasX) {
            step.position = {ReadCoordinate(object, "x", fail), ReadCoordinate(object, "y", fail)};
            step.hasPosition = true;
        }

        // Equal frames are allowed, and their steps keep the order of the file. Since lastFrame
        // starts at 0 and frames are not negative, the first step always passes.
        if (step.frame < lastFrame) {
            fail("frame " + std::to_string(step.frame) + " comes after frame " + std::to_string(lastFrame) +
                 " (line " + std::to_string(lastFrameLine) + "); frames must not go backwards");
        }
        lastFrame = step.frame;
        lastFrameLine = lineNumber;

        const auto down = downSince.find(step.finger);
        if (step.action == TouchScriptAction::Down) {
            if (down != downSince.end()) {
                fail("finger " + std::to_string(step.finger) + " is already down (since line " +
                     std::to_string(down->second) + ")");
            }
            downSince[step.finger] = lineNumber;
        } else {
            if (down == downSince.end()) {
                fail("finger " + std::to_string(step.finger) + " is not down; it needs a \"down\" first");
            }
            // Removing the entry lets the same finger go down again later. Fingers still down when
            // the text ends are accepted.
            if (step.action == TouchScriptAction::Up)
                downSince.erase(down);
        }
        script._steps.push_back(step);
        if (end == text.size())
            break;
    }
    return script;
}

}  // namespace Engine
