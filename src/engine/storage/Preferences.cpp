#include "engine/storage/Preferences.h"

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/WorldContext.h"
#include "engine/storage/AtomicFile.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

// The store of the data directory last used. Its destructor flushes what a clean process exit
// would otherwise lose.
struct Store {
    std::filesystem::path path;
    Json values = Json::object();
    bool loaded = false;
    bool dirty = false;
    // The last read of the file failed (the file system refused it; the contents may be good). The
    // store is then not loaded: `values` holds only the changes made since, which are laid over the
    // file once it reads, and nothing is written until it does.
    bool readFailed = false;
    // Changes made while the file was unread that `values` cannot express: keys deleted, and
    // whether every key was deleted.
    std::set<std::string, std::less<>> deletedWhileUnread;
    bool clearedWhileUnread = false;
    // The application whose quit flushes this store (the one current at the last access).
    const Application* quitHook = nullptr;

    ~Store();
};

bool FlushStore(Store& store, bool atProcessExit = false);

// The log may already be gone at process exit, so this last flush writes silently and only when
// the file on disk is absent or readable.
Store::~Store() {
    if (loaded && dirty)
        FlushStore(*this, /*atProcessExit*/ true);
}

// An isolated world keeps a store of its own, over its own data directory.
Store& TheStore() {
    return WorldLocal<Store>::Get();
}

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

bool FlushStore(Store& store, bool atProcessExit) {
    if (!store.dirty)
        return true;
    if (!store.loaded) {
        // Writing now would replace every value of a file that was never read.
        if (!atProcessExit && store.readFailed) {
            Log::Error("Preferences were not saved: the preferences file " + Quoted(store.path) +
                       " has not been read yet; the changes are kept for the next flush");
        }
        return false;
    }
    try {
        // The file may have been replaced by something unparsable since it was loaded; that file
        // is kept aside, not written over. A file that cannot be read at all is left alone and
        // nothing is written (the read failure propagates as the reason).
        const std::optional<std::string> current = AtomicFile::Read(store.path);
        if (current) {
            Json parsed;
            std::string problem;
            if (!ParseJsonText(*current, Preferences::MaxNesting, parsed, problem)) {
                problem = "not valid JSON: " + problem;
            } else if (!parsed.is_object()) {
                problem = "not a JSON object";
            }
            if (!problem.empty()) {
                if (atProcessExit)
                    return false;
                AtomicFile::MoveAside(store.path, problem);
            }
        }
        std::filesystem::create_directories(store.path.parent_path());
        AtomicFile::Write(store.path, store.values.dump(2) + "\n");
        store.dirty = false;
        return true;
    } catch (const std::exception& error) {
        if (!atProcessExit)
            Log::Error(std::string("Preferences were not saved: ") + error.what());
        return false;
    }
}

// Reads the file into the store. A file that cannot be parsed is moved aside and the store starts
// empty; a file that cannot be read leaves the store unloaded, so the next access reads it again.
void Load(Store& store) {
    std::optional<std::string> contents;
    try {
        contents = AtomicFile::Read(store.path);
    } catch (const std::exception& error) {
        if (!store.readFailed) {
            Log::Error("The preferences file " + Quoted(store.path) + " cannot be read (" + error.what() +
                       "); it is left as it is and read again at the next access");
        }
        store.readFailed = true;
        return;
    }
    Json stored = Json::object();
    if (contents) {
        Json parsed;
        std::string problem;
        if (!ParseJsonText(*contents, Preferences::MaxNesting, parsed, problem)) {
            problem = "not valid JSON: " + problem;
        } else if (!parsed.is_object()) {
            problem = "not a JSON object";
        }
        if (problem.empty()) {
            stored = std::move(parsed);
        } else {
            Log::Error("The preferences file " + Quoted(store.path) + " cannot be read (" + problem +
                       "); starting with empty preferences");
            try {
                AtomicFile::MoveAside(store.path, problem);
            } catch (const std::exception& error) {
                // The next flush tries again and writes nothing while the file stays in place.
                Log::Error(error.what());
            }
        }
    }
    if (store.readFailed) {
        // Lay the changes made while the file was unread over what it holds.
        if (store.clearedWhileUnread)
            stored = Json::object();
        for (const auto& key : store.deletedWhileUnread)
            stored.erase(key);
        stored.update(store.values);
    } else {
        store.dirty = false;
    }
    store.values = std::move(stored);
    store.readFailed = false;
    store.deletedWhileUnread.clear();
    store.clearedWhileUnread = false;
    store.loaded = true;
}

// Called when the application quits: write what is pending and read the file afresh next time.
void OnApplicationQuit() {
    Store& store = TheStore();
    FlushStore(store);
    store.loaded = false;
    store.quitHook = nullptr;
}

Store& Access() {
    Store& store = TheStore();
    const std::filesystem::path path = Preferences::FilePath();
    if (store.path != path) {
        FlushStore(store);
        store.path = path;
        store.values = Json::object();
        store.loaded = false;
        store.dirty = false;
        store.readFailed = false;
        store.deletedWhileUnread.clear();
        store.clearedWhileUnread = false;
    }
    if (!store.loaded)
        Load(store);
    if (Application::HasCurrent() && store.quitHook != &Application::Current()) {
        Application::Current().OnQuit.Add(Event<>::Listener(&OnApplicationQuit));
        store.quitHook = &Application::Current();
    }
    return store;
}

const Json* Find(std::string_view key) {
    Store& store = Access();
    auto it = store.values.find(key);
    return it == store.values.end() ? nullptr : &*it;
}

void Put(std::string_view key, Json value) {
    Store& store = Access();
    store.values[std::string(key)] = std::move(value);
    store.dirty = true;
    if (auto it = store.deletedWhileUnread.find(key); it != store.deletedWhileUnread.end())
        store.deletedWhileUnread.erase(it);
}

}  // namespace

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t defaultValue) {
    const Json* value = Find(key);
    const std::optional<std::int32_t> fits = value ? JsonToInt32(*value) : std::nullopt;
    return fits ? *fits : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    const Json* value = Find(key);
    // A whole number written by hand ("MusicVolume": 0) is a float as much as 0.0 is.
    const std::optional<float> fits = value ? JsonToFloat(*value) : std::nullopt;
    return fits ? *fits : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    const Json* value = Find(key);
    if (!value || !value->is_string())
        return std::string(defaultValue);
    return value->get<std::string>();
}

void Preferences::SetInt(std::string_view key, std::int32_t value) {
    Put(key, value);
}

void Preferences::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("Preferences: refused to store a non-finite float under \"" + std::string(key) + "\"");
        return;
    }
    // Stored as a JSON floating-point number so that it reads back as a float, never as an integer.
    Put(key, Json(static_cast<double>(value)));
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key) {
    Store& store = Access();
    if (store.values.erase(std::string(key)) > 0)
        store.dirty = true;
    if (store.readFailed) {
        store.deletedWhileUnread.insert(std::string(key));
        store.dirty = true;
    }
}

void Preferences::DeleteAll() {
    Store& store = Access();
    if (!store.values.empty())
        store.dirty = true;
    store.values = Json::object();
    if (store.readFailed) {
        store.deletedWhileUnread.clear();
        store.clearedWhileUnread = true;
        store.dirty = true;
    }
}

bool Preferences::Flush() {
    return FlushStore(Access());
}

std::filesystem::path Preferences::FilePath() {
    return Application::DataDirectory() / FileName;
}

void Preferences::Reload() {
    Store& store = TheStore();
    FlushStore(store);
    store.loaded = false;
}

}  // namespace Engine
