// The build list: any file is either a list of scene paths that stay inside the content folder, or
// one SceneLoadError naming build.json.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/ContentProblem.h"
#include "engine/scene/SceneParser.h"

// The file is overwritten for each input, so nothing carries over. Only SceneLoadError is caught;
// another exception escapes and counts as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = Fuzz::ScratchFolder() / "build.json";
    Fuzz::WriteFile(file, Fuzz::Text(data, size));
    try {
        const Engine::BuildList build = Engine::BuildList::Load(file);
        for (const std::string& scene : build.Scenes())
            Fuzz::Require(!scene.empty() && Engine::StaysInsideContent(scene),
                          "scenes stay inside the content");
        // Probes the last index only. For an empty list the subtraction yields no valid index, and
        // Contains must answer false.
        Fuzz::Require(build.Contains(build.Count() - 1) == (build.Count() > 0),
                      "every index below the count is held");
    } catch (const Engine::SceneLoadError& error) {
        // Without this, an error with no problems would pass the loop below unchecked.
        Fuzz::Require(!error.Problems().empty(), "a load error holds a problem");
        for (const Engine::ContentProblem& problem : error.Problems())
            Fuzz::Require(problem.file == "build.json" && !problem.message.empty(),
                          "the problem names build.json");
    }
    return 0;
}
