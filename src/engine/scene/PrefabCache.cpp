/*
 * Keeps parsed prefab files in a process-wide map guarded by one mutex; hits and misses both
 * return a document that shares the cached JSON, and failed reads are cached too.
 */
#include "engine/scene/PrefabCache.h"

#include <map>
#include <mutex>

namespace Engine {
namespace fs = std::filesystem;
namespace {

struct CachedDocument {
    fs::file_time_type time;
    std::uintmax_t size = 0;
    ContentDocument document;
};
// Scene files are parsed on worker threads.
std::mutex g_cacheMutex;
std::map<fs::path, CachedDocument> g_prefabCache;

}  // namespace

ContentDocument PrefabCache::Read(const fs::path& file) {
    std::error_code code;
    // Taken before the read, so a file changed in between is stored with the old stamp and read
    // again next time.
    const fs::file_time_type time = fs::last_write_time(file, code);
    if (code)
        return {nullptr, "file not found", true};
    const std::uintmax_t size = fs::file_size(file, code);
    if (code)
        return {nullptr, "file not found", true};
    // Held during the read as well, so threads wanting the same prefab parse it once.
    std::lock_guard lock(g_cacheMutex);
    auto it = g_prefabCache.find(file);
    if (it != g_prefabCache.end() && it->second.time == time && it->second.size == size)
        return it->second.document;
    ContentDocument document = ReadContentFile(file);
    g_prefabCache[file] = CachedDocument{time, size, document};
    return document;
}

void PrefabCache::Clear() {
    std::lock_guard lock(g_cacheMutex);
    g_prefabCache.clear();
}

}  // namespace Engine
