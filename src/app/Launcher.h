#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "autoplay/AutoplayStyle.h"

namespace Boltfall {

/// What the command line asked for; unset values take the launcher's defaults.
struct LaunchOptions {
    /// Print the usage and exit.
    bool help = false;
    /// Print the version and exit.
    bool version = false;
    /// No window, no GL.
    bool headless = false;
    /// Frames to run (default: 60 for a screenshot, 1 headless, until closed in a window).
    std::optional<long long> frames;
    /// Scene file to start from instead of build index 0.
    std::optional<std::string> scene;
    /// Where preferences, the save file and analytics live.
    std::optional<std::string> dataDir;
    /// Seed of the random generator.
    std::optional<long long> seed;
    /// Validate content files instead of running.
    bool check = false;
    /// The files to validate (empty: every scene of the build and every prefab).
    std::vector<std::string> checkFiles;
    /// Window size in points.
    std::optional<glm::ivec2> window;
    /// Fill the desktop.
    bool fullscreen = false;
    /// Render off-screen and save the last frame here as a PNG.
    std::optional<std::string> screenshot;
    /// The safe area to pretend, "x,y,w,h" in pixels.
    std::optional<std::string> safeArea;
    /// Finger events to play, a JSON-lines file.
    std::optional<std::string> script;
    /// Where the run's JSON summary goes ("-": standard output).
    std::optional<std::string> report;
    /// Let the autoplayer play.
    bool autoplay = false;
    /// Levels the autoplayer plays before the game exits.
    std::optional<long long> autoplayLevels;
    /// How the autoplayer plays (default: its best line).
    Game::Autoplay::AutoplayStyle autoplayStyle = Game::Autoplay::AutoplayStyle::Best;
    /// Build index to start at instead of the saved level.
    std::optional<long long> level;
    /// Graphics quality level for this run only (not stored).
    std::optional<long long> quality;
    /// Also show the routine log lines.
    bool verbose = false;
};

/// Wires what `options` ask for and runs it: the content check, or the game on a platform
/// (headless, off-screen or a window) with the first scene, a touch script, the autoplayer and the
/// start level, through the engine's frame loop. The files and folders the options name are
/// checked first. Returns the exit code: 0, 1 for a failure, 2 for options that do not fit (a data
/// folder that is a file, a start level the build does not have).
int Launch(const LaunchOptions& options);

}  // namespace Boltfall
