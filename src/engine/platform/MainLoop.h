#pragma once

#include <memory>
#include <string>

#include "engine/core/Application.h"

namespace Engine {

/// Runs the application's frames as `settings` say and then ends it (the application is destroyed,
/// so its OnQuit handlers flush what they keep).
///
/// On the desktop this is the blocking loop of Application::Run: it returns when the run is over,
/// false with `error` set as Run sets it. In the browser the page's frame callback drives the
/// frames instead (there is no blocking loop there): the application moves into that loop, this
/// returns true at once, and `main` may return while the game goes on. When a browser run ends (an
/// autoplay that has played its levels), the console gets one line "boltfall-report <json>" with
/// the run's report and the page's title becomes "boltfall: done".
bool RunMainLoop(std::unique_ptr<Application> application, const RunSettings& settings, std::string& error);

}  // namespace Engine
