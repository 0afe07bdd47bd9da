// Scene build as the content check does it: the input is written to a file, parsed, built into a
// scratch world with every component awake, and handed to the game's extra checks. Any input ends
// in a list of problems (empty for a sound file), never a crash.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/core/Application.h"
#include "engine/scene/ContentChecker.h"
#include "engine/scene/SceneParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Engine::ContentChecker checker(Engine::Application::ContentDirectory());
    const std::filesystem::path file = Fuzz::ScratchFolder() / "level.json";
    Fuzz::WriteFile(file, Fuzz::Text(data, size));
    Engine::ClearPrefabCache();
    for (const Engine::ContentProblem& problem : checker.Check({file}))
        Fuzz::Require(!problem.message.empty(), "a problem says what is wrong");
    return 0;
}
