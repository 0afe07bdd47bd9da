#include "engine/core/ContentRoot.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include <SDL.h>

namespace Engine {
namespace {

namespace fs = std::filesystem;

bool HoldsContent(const fs::path& folder) {
    std::error_code error;
    return fs::is_regular_file(folder / "build.json", error);
}

// The folder named on the first line of the marker file, relative paths taken from the marker's
// folder; nothing when there is no readable marker.
std::optional<fs::path> ReadMarker(const fs::path& marker) {
    std::ifstream in(marker);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    if (line.empty())
        return std::nullopt;
    const fs::path named(line);
    return named.is_absolute() ? named : marker.parent_path() / named;
}

ContentLookup Find() {
#ifdef __EMSCRIPTEN__
    return {"/content", {}};
#else
    const char* fromEnvironment = std::getenv("BOLTFALL_CONTENT_DIR");
    return FindContentRoot({fromEnvironment ? fromEnvironment : "", ExecutableDirectory()});
#endif
}

std::optional<ContentLookup>& Current() {
    static std::optional<ContentLookup> found;
    return found;
}

const ContentLookup& Resolved() {
    if (!Current())
        Current() = Find();
    return *Current();
}

}  // namespace

ContentLookup FindContentRoot(const ContentSearch& search) {
    std::vector<std::string> looked;
    if (!search.environment.empty()) {
        const fs::path root(search.environment);
        if (HoldsContent(root))
            return {root, {}};
        looked.push_back("$BOLTFALL_CONTENT_DIR (" + root.string() + ")");
    }
    const fs::path& executable = search.executableDirectory;
    if (!executable.empty()) {
        if (std::optional<fs::path> marked = ReadMarker(executable / ContentMarkerName)) {
            if (HoldsContent(*marked))
                return {marked->lexically_normal(), {}};
            looked.push_back((executable / ContentMarkerName).string() + " (" + marked->string() + ")");
        }
    }
    const fs::path installed = (executable / InstalledContentFromExecutable).lexically_normal();
    if (HoldsContent(installed))
        return {installed, {}};
    looked.push_back(installed.string());
    std::string problem = "no content folder (one holding build.json) found; looked in ";
    for (std::size_t i = 0; i < looked.size(); ++i)
        problem += (i ? ", " : "") + looked[i];
    problem += ". Set BOLTFALL_CONTENT_DIR to the content folder.";
    return {installed, problem};
}

const std::filesystem::path& ContentRoot() {
    return Resolved().root;
}

void SetContentRoot(std::filesystem::path root) {
    if (root.empty()) {
        Current().reset();
    } else {
        Current() = ContentLookup{std::move(root), {}};
    }
}

std::string ContentRootProblem() {
    return Resolved().problem;
}

std::filesystem::path ExecutableDirectory() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.parent_path();
    char* base = SDL_GetBasePath();
    if (!base)
        return {};
    // SDL ends the folder with a separator: its parent_path is the folder itself.
    const fs::path folder = fs::path(base).parent_path();
    SDL_free(base);
    return folder;
}

}  // namespace Engine
