#include "engine/platform/FileSync.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/BrowserPage.h"
#endif

namespace Engine {

void FilesCommitted() {
#ifdef __EMSCRIPTEN__
    BrowserPage::PersistFiles();
#endif
}

}  // namespace Engine
