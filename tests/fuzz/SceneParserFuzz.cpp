// libFuzzer entry point over the scene parser: any input must end in a description or a list of
// problems, never a crash, a hang or a leak. Built with -DBOLTFALL_BUILD_FUZZ=ON and clang:
//   build/fuzz/SceneParserFuzz -max_len=4096 corpus/
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/scene/SceneParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Engine::SceneParser parser(Engine::Application::ContentDirectory());
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Engine::ParseResult result = parser.ParseSceneText(text, "fuzz.json");
    // Touch the result so that nothing is optimised away.
    std::size_t lines = 0;
    for (const Engine::ContentProblem& problem : result.problems)
        lines += problem.Line().size();
    return lines == static_cast<std::size_t>(-1) ? 1 : 0;
}
