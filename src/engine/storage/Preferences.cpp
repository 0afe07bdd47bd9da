#include "engine/storage/Preferences.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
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

Store& TheStore() {
    static Store store;
    return store;
}

bool IsReadableObject(const std::optional<std::string>& contents) {
    return contents && Json::parse(*contents, nullptr, /*allow_exceptions*/ false).is_object();
}

bool FlushStore(Store& store, bool atProcessExit) {
    if (!store.loaded || !store.dirty)
        return true;
    try {
        // The file may have been replaced by something unreadable since it was loaded; that file
        // is kept aside, not written over.
        std::optional<std::string> current;
        std::string problem;
        try {
            current = AtomicFile::Read(store.path);
            if (current && !IsReadableObject(current))
                problem = "not a JSON object";
        } catch (const StorageError& error) {
            problem = error.what();
        }
        if (!problem.empty()) {
            if (atProcessExit)
                return false;
            AtomicFile::MoveAside(store.path, problem);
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

void Load(Store& store, const std::filesystem::path& path) {
    store.path = path;
    store.values = Json::object();
    store.loaded = true;
    store.dirty = false;
    std::optional<std::string> contents;
    std::string problem;
    try {
        contents = AtomicFile::Read(path);
    } catch (const StorageError& error) {
        problem = error.what();
    }
    if (contents) {
        Json parsed = Json::parse(*contents, nullptr, /*allow_exceptions*/ false);
        if (parsed.is_object()) {
            store.values = std::move(parsed);
            return;
        }
        problem = parsed.is_discarded() ? "not valid JSON" : "not a JSON object";
    }
    if (problem.empty())
        return;
    Log::Error("The preferences file \"" + path.string() + "\" cannot be read (" + problem +
               "); starting with empty preferences");
    try {
        AtomicFile::MoveAside(path, problem);
    } catch (const StorageError& error) {
        Log::Error(error.what());
    }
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
    if (!store.loaded || store.path != path) {
        FlushStore(store);
        Load(store, path);
    }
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
}

}  // namespace

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t defaultValue) {
    const Json* value = Find(key);
    if (!value || !value->is_number_integer())
        return defaultValue;
    const auto wide = value->get<std::int64_t>();
    if (wide < INT32_MIN || wide > INT32_MAX)
        return defaultValue;
    return static_cast<std::int32_t>(wide);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    const Json* value = Find(key);
    if (!value || !value->is_number_float())
        return defaultValue;
    return value->get<float>();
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
}

void Preferences::DeleteAll() {
    Store& store = Access();
    if (!store.values.empty())
        store.dirty = true;
    store.values = Json::object();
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
