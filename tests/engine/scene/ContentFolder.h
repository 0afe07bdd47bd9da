#pragma once

// A content folder of its own for the content-check tests: fixture files are written into it and
// checked by the real ContentChecker, as `--check` checks the shipped content.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/ContentChecker.h"
#include "engine/scene/ContentProblem.h"
#include "engine/scene/PrefabCache.h"
#include "engine/testing/TestWorld.h"

namespace Engine::Testing {

class ContentFolder {
public:
    ContentFolder() : _root(_world.DataDirectory() / "content") {
        std::filesystem::create_directories(_root);
        ClearPrefabCache();
    }
    ~ContentFolder() { ClearPrefabCache(); }
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    const std::filesystem::path& Root() const { return _root; }
    TestWorld& World() { return _world; }

    /// Writes `text` at `relative` (folders made as needed) and forgets the prefabs read so far.
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = _root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
        ClearPrefabCache();
    }

    /// The lines of the problems found in `relative` that `keep` selects. Any other problem of the
    /// file as a whole means the fixture itself did not load, and fails the test.
    template <typename Keep>
    std::vector<std::string> Lines(const std::string& relative, Keep&& keep) const {
        std::vector<std::string> lines;
        for (const ContentProblem& problem : ContentChecker(_root).Check({relative})) {
            if (keep(problem)) {
                lines.push_back(problem.Line());
            } else {
                EXPECT_FALSE(problem.file == relative && problem.objectPath.empty())
                    << "the fixture itself did not load: " << problem.Line();
            }
        }
        return lines;
    }

    /// A content file whose root objects are `roots` (JSON object snippets).
    static std::string File(const std::vector<std::string>& roots) {
        std::string list;
        for (const std::string& root : roots)
            list += (list.empty() ? "" : ",\n") + root;
        return R"({"objects": [)" + list + "]}";
    }

private:
    TestWorld _world;
    std::filesystem::path _root;
};

}  // namespace Engine::Testing
