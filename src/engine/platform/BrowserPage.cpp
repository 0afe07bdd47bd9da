#include "engine/platform/BrowserPage.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Screen.h"

namespace Engine {
namespace {

// The loop's state lives on the heap: the function that started the loop has returned by the
// time the first frame runs, so nothing the frames use may be on its stack.
struct PageLoop {
    std::unique_ptr<Application> application;
    // The report of the run once it has ended (the application is gone by then).
    std::string finalReport;
    bool firstFrameShown = false;
};
PageLoop* g_loop = nullptr;

// The safe-area insets (CSS env(safe-area-inset-*)) in device pixels, as the UI's rectangle.
void ApplySafeArea() {
    const double left = EM_ASM_DOUBLE({ return Module.boltfallPage.inset('left'); });
    const double right = EM_ASM_DOUBLE({ return Module.boltfallPage.inset('right'); });
    const double top = EM_ASM_DOUBLE({ return Module.boltfallPage.inset('top'); });
    const double bottom = EM_ASM_DOUBLE({ return Module.boltfallPage.inset('bottom'); });
    const float width = Screen::Width(), height = Screen::Height();
    const ScreenRect area{static_cast<float>(left), static_cast<float>(bottom),
                          width - static_cast<float>(left + right),
                          height - static_cast<float>(top + bottom)};
    if (area.width > 0.0f && area.height > 0.0f && !(area == Screen::SafeArea()))
        Screen::SetSafeAreaOverride(area);
}

void EndLoop() {
    emscripten_cancel_main_loop();
    std::unique_ptr<Application> application = std::move(g_loop->application);
    std::string error;
    if (!application->EndRun(error))
        Log::Error("The run failed: " + error);
    g_loop->finalReport = application->Report().dump();
    application.reset();
    EM_ASM({ Module.boltfallPage.finished(UTF8ToString($0)); }, g_loop->finalReport.c_str());
}

void Frame(void*) {
    if (!g_loop->application)
        return;
    if (EM_ASM_INT({ return document.hidden ? 1 : 0; }))
        return;
    EM_ASM({ Module.boltfallPage.fitCanvas($0); }, BrowserPage::MaxPixelRatio);
    ApplySafeArea();
    if (!g_loop->application->RunFrame()) {
        EndLoop();
        return;
    }
    if (!g_loop->firstFrameShown) {
        g_loop->firstFrameShown = true;
        EM_ASM({ Module.boltfallPage.firstFrame(); });
    }
}

}  // namespace

void BrowserPage::Run(std::unique_ptr<Application> application, const RunSettings& settings) {
    if (!g_loop)
        g_loop = new PageLoop();
    g_loop->application = std::move(application);
    g_loop->application->BeginRun(settings);
    // 0 frames per second: the browser's animation frames pace the loop (its vertical sync).
    emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
    EM_ASM({ Module.boltfallPage.started(); });
}

void BrowserPage::PersistFiles() {
    EM_ASM({ Module.boltfallPage.persist(); });
}

}  // namespace Engine

/// The run's report so far as JSON (the page's test hook asks; the text lives until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* boltfall_report() {
    static std::string text;
    using Engine::g_loop;
    if (!g_loop)
        text = "null";
    else if (g_loop->application)
        text = g_loop->application->Report().dump();
    else
        text = g_loop->finalReport;
    return text.c_str();
}

#endif  // __EMSCRIPTEN__
