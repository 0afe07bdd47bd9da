// Finger scripts: any text is either a script whose steps keep the documented order (frames never
// go backwards, a finger is down before it moves or lifts) or one TouchScriptError naming the file
// and a line of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "engine/input/TouchScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    // Lines are 1-based, so the count of line breaks bounds the last line a step or error names.
    const std::int32_t lines = static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    try {
        const Engine::TouchScript script = Engine::TouchScript::Parse(text, "fuzz.jsonl");
        std::int64_t lastFrame = 0;
        std::int32_t lastLine = 0;
        std::map<std::int32_t, bool> down;
        for (const Engine::TouchScriptStep& step : script.Steps()) {
            Fuzz::Require(step.frame >= lastFrame, "frames never go backwards");
            Fuzz::Require(step.line > lastLine && step.line <= lines, "steps keep their lines in order");
            Fuzz::Require(step.finger >= 0, "finger ids are not negative");
            const bool wasDown = down[step.finger];
            switch (step.action) {
                case Engine::TouchScriptAction::Down:
                    Fuzz::Require(!wasDown && step.hasPosition, "a down is of a lifted finger, at a place");
                    down[step.finger] = true;
                    break;
                case Engine::TouchScriptAction::Move:
                    Fuzz::Require(wasDown && step.hasPosition,
                                  "a move is of a finger that is down, to a place");
                    break;
                case Engine::TouchScriptAction::Up:
                    Fuzz::Require(wasDown, "an up is of a finger that is down");
                    down[step.finger] = false;
                    break;
            }
            lastFrame = step.frame;
            lastLine = step.line;
        }
    } catch (const Engine::TouchScriptError& error) {
        Fuzz::Require(error.File() == "fuzz.jsonl", "the error names the script");
        Fuzz::Require(error.Line() >= 0 && error.Line() <= lines, "the error names a line of the script");
    }
    return 0;
}
