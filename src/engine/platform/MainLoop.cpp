#include "engine/platform/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/BrowserPage.h"
#endif

namespace Engine {

#ifndef __EMSCRIPTEN__
bool RunMainLoop(std::unique_ptr<Application> application, const RunSettings& settings, std::string& error) {
    const bool ok = application->Run(settings, error);
    application.reset();
    return ok;
}
#else
bool RunMainLoop(std::unique_ptr<Application> application, const RunSettings& settings, std::string&) {
    BrowserPage::Run(std::move(application), settings);
    return true;
}
#endif

}  // namespace Engine
