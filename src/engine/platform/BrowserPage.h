#pragma once

#include <memory>

#include "engine/core/Application.h"

namespace Engine {

/// The game's side of the web page (browser builds only; web/pre.js is the page's side).
///
/// Each animation frame the browser calls the frame function, which:
///   1. does nothing while the tab is hidden (the game pauses; the frame clock's step limit keeps
///      the first frame back from jumping ahead),
///   2. sizes the canvas to the visual viewport × the device pixel ratio (at most MaxPixelRatio)
///      and hands the page's safe-area insets to the UI's Screen,
///   3. runs one frame of the application; when the run is over it ends the loop, writes the
///      report line and destroys the application.
class BrowserPage {
public:
    /// Device pixels per CSS pixel drawn at most: phones report 3 or more, where a software or
    /// mobile GPU would lose frames for detail few can see.
    static constexpr double MaxPixelRatio = 2.0;

    /// Starts the browser's frame loop with `application` (BeginRun with `settings` first) and
    /// returns at once; the application lives in the loop from here on.
    static void Run(std::unique_ptr<Application> application, const RunSettings& settings);

    /// Copies the files written so far into the browser's storage (IndexedDB), after the
    /// writes already under way. A copy that fails is logged on the console and shown on the page.
    static void PersistFiles();
};

}  // namespace Engine
