#pragma once

#include <filesystem>
#include <string>

namespace Engine {

/// The one folder every content file is opened from: build.json, settings.json, scenes/, prefabs/,
/// audio/ and fonts/. Found once, at the first call, in this order:
///
/// 1. the browser build: the packed file system's "/content";
/// 2. $BOLTFALL_CONTENT_DIR, when set and not empty;
/// 3. a build-tree run: the folder named by the file "boltfall-content" next to the executable
///    (the build writes it; it is never installed);
/// 4. an installed game: "../share/boltfall" from the executable's folder (bin/boltfall).
///
/// The first candidate that holds build.json wins; with none, the installed location is returned
/// (so an error names where the game looked) and ContentRootProblem() says what went wrong.
const std::filesystem::path& ContentRoot();
/// Replaces the content root for the rest of the run (tests, tools); an empty path finds it again.
void SetContentRoot(std::filesystem::path root);
/// Empty when ContentRoot() found a folder with build.json; else a message naming every place looked.
std::string ContentRootProblem();

/// What the search looks at: the environment's override and where the executable is.
struct ContentSearch {
    /// $BOLTFALL_CONTENT_DIR ("" when unset).
    std::string environment;
    /// The running executable's folder ("" when unknown).
    std::filesystem::path executableDirectory;
};
/// The outcome of a search: the root, and "" or what went wrong.
struct ContentLookup {
    std::filesystem::path root;
    std::string problem;
};
/// Steps 2 to 4 of the search above for `search` (ContentRoot() runs it once for this process).
ContentLookup FindContentRoot(const ContentSearch& search);

/// The folder the running executable lives in (empty when the system does not tell).
std::filesystem::path ExecutableDirectory();

/// Name of the file next to a build-tree executable that names its content folder.
inline constexpr const char* ContentMarkerName = "boltfall-content";
/// The installed content folder, relative to the executable's folder.
inline constexpr const char* InstalledContentFromExecutable = "../share/boltfall";

}  // namespace Engine
