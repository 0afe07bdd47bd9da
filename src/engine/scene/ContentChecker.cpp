#include "engine/scene/ContentChecker.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneParser.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

// A function-local static is built on first use, so checks registered by static initialisers in
// other .cpp files find the map ready in any initialisation order. No lock guards it.
std::map<std::string, ContentCheck>& Checks() {
    static std::map<std::string, ContentCheck> checks;
    return checks;
}

// Components that wake in the scratch world must not touch the player's files. The folder is a
// fresh one of our own (mkdtemp), so nothing that was there before is ever removed.
class ScratchDataDirectory {
public:
    // Both failure paths leave _directory empty, which tells the destructor that the setting was
    // never changed and nothing needs removing.
    ScratchDataDirectory() : _previous(Application::DataDirectory()) {
        std::error_code code;
        const fs::path temporary = fs::temp_directory_path(code);
        if (code) {
            _error = "cannot find the temporary folder: " + code.message();
            return;
        }
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and
        // afterwards pattern holds the real folder name.
        std::string pattern = (temporary / "boltfall-check-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            _error = "cannot create a scratch folder in " + temporary.string() + ": " + std::strerror(errno);
            return;
        }
        _directory = pattern;
        Application::SetDataDirectory(_directory);
    }
    ~ScratchDataDirectory() {
        if (_directory.empty())
            return;
        // The old setting comes back before the folder goes, so the data directory never names a
        // removed folder.
        Application::SetDataDirectory(_previous);
        std::error_code ignored;
        fs::remove_all(_directory, ignored);
    }
    ScratchDataDirectory(const ScratchDataDirectory&) = delete;
    ScratchDataDirectory& operator=(const ScratchDataDirectory&) = delete;

    /// Why no scratch folder could be made ("" when it exists).
    const std::string& Error() const { return _error; }

private:
    fs::path _previous;
    fs::path _directory;
    std::string _error;
};

}  // namespace

ContentChecker::ContentChecker(fs::path contentRoot) : _contentRoot(std::move(contentRoot)) {}

void ContentChecker::AddCheck(const std::string& name, ContentCheck check) {
    Checks()[name] = std::move(check);
}

void ContentChecker::RemoveCheck(const std::string& name) {
    Checks().erase(name);
}

std::vector<fs::path> ContentChecker::DefaultFiles(std::vector<ContentProblem>& problems) const {
    std::vector<fs::path> files;
    // A build list that cannot be loaded adds its problems and contributes no scenes, but the
    // prefabs are still listed.
    try {
        const BuildList build = BuildList::Load(_contentRoot / "build.json");
        for (const std::string& scene : build.Scenes())
            files.push_back(_contentRoot / scene);
    } catch (const SceneLoadError& error) {
        problems.insert(problems.end(), error.Problems().begin(), error.Problems().end());
    }
    std::vector<fs::path> prefabs;
    std::error_code code;
    if (fs::is_directory(_contentRoot / "prefabs", code)) {
        for (const auto& entry : fs::recursive_directory_iterator(_contentRoot / "prefabs", code)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                prefabs.push_back(entry.path());
        }
    }
    // Directory iteration has no set order, so the prefabs are sorted to keep reports repeatable.
    // The scenes stay outside the sort and keep build order.
    std::sort(prefabs.begin(), prefabs.end());
    files.insert(files.end(), prefabs.begin(), prefabs.end());
    return files;
}

std::vector<ContentProblem> ContentChecker::Check(const std::vector<fs::path>& files) const {
    std::vector<ContentProblem> problems;
    std::vector<fs::path> targets;
    if (files.empty()) {
        targets = DefaultFiles(problems);
    } else {
        for (const fs::path& file : files) {
            std::error_code code;
            // The working directory wins when a relative path exists in both places. A path found
            // in neither goes on to the parser under the content folder.
            targets.push_back(file.is_absolute() || fs::exists(file, code) ? fs::absolute(file)
                                                                           : _contentRoot / file);
        }
    }
    // Declared before the loop so that it outlives each file's scratch Application, which is
    // destroyed when CheckFile returns.
    ScratchDataDirectory scratch;
    if (!scratch.Error().empty()) {
        // Without a scratch folder the checked components would write into the player's data.
        problems.push_back({"", "", "", "cannot check content: " + scratch.Error()});
        return problems;
    }
    for (const fs::path& file : targets) {
        std::vector<ContentProblem> found = CheckFile(file);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    return problems;
}

std::vector<ContentProblem> ContentChecker::CheckFile(const fs::path& file) const {
    const SceneParser parser(_contentRoot);
    const fs::path relative = fs::path(parser.DisplayName(file));
    const bool prefab = !relative.empty() && *relative.begin() == "prefabs";
    ParseResult parsed = prefab ? parser.ParsePrefabFile(file) : parser.ParseSceneFile(file);
    std::vector<ContentProblem> problems = std::move(parsed.problems);
    const bool unreadable = parsed.scene.roots.empty() && !problems.empty();
    if (unreadable)
        return problems;

    // Even a file with problems is built: what was understood still shows its field errors.
    Application scratch(std::make_unique<HeadlessPlatform>());
    World& world = scratch.GetWorld();
    Scene& scene = world.CreateScene(parsed.scene.name, -1, file.generic_string());
    try {
        std::vector<ContentProblem> built = SceneBuilder(world, _contentRoot).TryBuild(parsed.scene, scene);
        problems.insert(problems.end(), built.begin(), built.end());
        if (!problems.empty())
            return problems;
        const CheckedFile checked(parsed.scene.file, world, scene, problems);
        for (const auto& [name, check] : Checks()) {
            try {
                check(checked);
            } catch (const std::exception& error) {
                problems.push_back(
                    {parsed.scene.file, "", "", "check '" + name + "' failed: " + error.what()});
            }
        }
    } catch (const std::exception& error) {
        problems.push_back({parsed.scene.file, "", "", std::string("loading failed: ") + error.what()});
    }
    return problems;
}

}  // namespace Engine
