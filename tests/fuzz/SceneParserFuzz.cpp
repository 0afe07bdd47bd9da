// Scene text: any input ends in a description or a list of problems, never a crash, a hang or a
// leak, and every problem names its file and says what is wrong.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/core/Application.h"
#include "engine/scene/SceneParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Engine::SceneParser parser(Engine::Application::ContentDirectory());
    const Engine::ParseResult result = parser.ParseSceneText(Fuzz::Text(data, size), "fuzz.json");
    for (const Engine::ContentProblem& problem : result.problems) {
        Fuzz::Require(!problem.file.empty(), "a problem names its file");
        Fuzz::Require(!problem.message.empty(), "a problem says what is wrong");
    }
    return 0;
}
