#include "engine/storage/SaveFile.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/JsonText.h"
#include "engine/storage/AtomicFile.h"

namespace Engine {
namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}
std::string QuotedPath(const std::filesystem::path& path) {
    return Quoted(path.string());
}

std::string KindOf(const SaveJson& value) {
    switch (value.type()) {
        case SaveJson::value_t::null:
            return "null";
        case SaveJson::value_t::boolean:
            return "a boolean";
        case SaveJson::value_t::number_integer:
        case SaveJson::value_t::number_unsigned:
            return "the integer " + value.dump();
        case SaveJson::value_t::number_float:
            return "the number " + value.dump();
        case SaveJson::value_t::string:
            return "a string";
        case SaveJson::value_t::array:
            return "an array";
        case SaveJson::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// The parsed document, or an explanation of why the file cannot be used. `missing` is set when
// there is no file at all; `readFailed` when the file system refused the read, so the contents
// are unknown (they may be perfectly good) rather than unparsable.
struct Document {
    SaveJson root;
    bool missing = false;
    bool readFailed = false;
    std::string problem;
    // Top-level members whose values could not be read, with why; `root` holds the others. The
    // next write would drop them, so it keeps a copy of the file first.
    std::map<std::string, std::string, std::less<>> unreadableMembers;
};

// One top-level member of an object document as text: its key (still quoted) and its value.
struct MemberText {
    std::string_view key;
    std::string_view value;
};

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Splits the text of a JSON object into its top-level members without reading their values, so
// that one value the parser refuses costs only its own member. Fails (nothing) when the object
// itself is malformed: no braces, a key that is not a string, a value that never ends, anything
// after the closing brace.
std::optional<std::vector<MemberText>> SplitMembers(std::string_view text) {
    std::size_t at = 0;
    auto skipSpace = [&] {
        while (at < text.size() && IsJsonSpace(text[at]))
            ++at;
    };
    // Moves past a string starting at `at`; false when it never closes.
    auto skipString = [&] {
        for (++at; at < text.size(); ++at) {
            if (text[at] == '\\') {
                ++at;
            } else if (text[at] == '"') {
                ++at;
                return true;
            }
        }
        return false;
    };
    std::vector<MemberText> members;
    skipSpace();
    if (at >= text.size() || text[at] != '{')
        return std::nullopt;
    ++at;
    skipSpace();
    if (at < text.size() && text[at] == '}') {
        ++at;
    } else {
        for (;;) {
            skipSpace();
            if (at >= text.size() || text[at] != '"')
                return std::nullopt;
            const std::size_t keyStart = at;
            if (!skipString())
                return std::nullopt;
            const std::string_view key = text.substr(keyStart, at - keyStart);
            skipSpace();
            if (at >= text.size() || text[at] != ':')
                return std::nullopt;
            ++at;
            skipSpace();
            const std::size_t valueStart = at;
            int depth = 0;
            while (at < text.size()) {
                const char c = text[at];
                if (c == '"') {
                    if (!skipString())
                        return std::nullopt;
                    continue;
                }
                if (c == '{' || c == '[') {
                    ++depth;
                } else if (c == '}' || c == ']') {
                    if (depth == 0)
                        break;
                    --depth;
                } else if (c == ',' && depth == 0) {
                    break;
                }
                ++at;
            }
            if (at >= text.size() || depth != 0)
                return std::nullopt;
            std::size_t valueEnd = at;
            while (valueEnd > valueStart && IsJsonSpace(text[valueEnd - 1]))
                --valueEnd;
            members.push_back({key, text.substr(valueStart, valueEnd - valueStart)});
            if (text[at] == '}') {
                ++at;
                break;
            }
            ++at;  // the comma
        }
    }
    skipSpace();
    if (at != text.size())
        return std::nullopt;
    return members;
}

// Reads each member of an object document on its own. False when the object itself is malformed.
bool SalvageMembers(std::string_view text, Document& document) {
    const std::optional<std::vector<MemberText>> members = SplitMembers(text);
    if (!members)
        return false;
    SaveJson root = SaveJson::object();
    std::map<std::string, std::string, std::less<>> unreadable;
    for (const MemberText& member : *members) {
        SaveJson key;
        std::string error;
        if (!ParseJsonText(member.key, 1, key, error) || !key.is_string())
            return false;
        SaveJson value;
        if (ParseJsonText(member.value, SaveFile::MaxNesting - 1, value, error)) {
            root[key.get<std::string>()] = std::move(value);
            unreadable.erase(key.get<std::string>());
        } else {
            root.erase(key.get<std::string>());
            unreadable.insert_or_assign(key.get<std::string>(), error);
        }
    }
    document.root = std::move(root);
    document.unreadableMembers = std::move(unreadable);
    return true;
}

Document ReadDocument(const std::filesystem::path& file) {
    Document document;
    std::optional<std::string> contents;
    try {
        contents = AtomicFile::Read(file);
    } catch (const StorageError& error) {
        document.problem = error.what();
        document.readFailed = true;
        return document;
    }
    if (!contents) {
        document.missing = true;
        return document;
    }
    // Every fault of the text is a fault of the file, a number too large for a double as much as
    // a syntax error; nesting is bounded because writing the document back walks it recursively.
    std::string error;
    if (!ParseJsonText(*contents, SaveFile::MaxNesting, document.root, error)) {
        // A NUL ends nothing: the file is unreadable as a whole, like any byte past the document.
        // Each unread member is reported by the load of its key, and by the copy the next write keeps.
        if (contents->find('\0') == std::string::npos && SalvageMembers(*contents, document))
            return document;
        document.root = SaveJson();
        document.problem = "The save file " + QuotedPath(file) + " is not valid JSON: " + error;
        return document;
    }
    if (!document.root.is_object()) {
        document.problem = "The save file " + QuotedPath(file) + " holds " + KindOf(document.root) +
                           " instead of an object of keys";
    }
    return document;
}

// (file, key) pairs whose stored value failed to load and has not been replaced since.
std::set<std::pair<std::string, std::string>>& UnreadableValues() {
    static std::set<std::pair<std::string, std::string>> values;
    return values;
}

}  // namespace

namespace Detail {
void ThrowSaveValueType(const SaveJson& value, const char* expected) {
    throw SaveValueError("", "holds " + KindOf(value) + ", expected " + expected);
}
}  // namespace Detail

std::filesystem::path SaveSettings::FilePath() const {
    return path.empty() ? Application::DataDirectory() / DefaultFileName : path;
}

SaveWriter::SaveWriter(const SaveSettings& settings) : _file(settings.FilePath()) {}

void SaveWriter::RequireOpen(const char* operation) const {
    if (!_open) {
        throw InvalidOperationError(std::string("Cannot ") + operation + " a closed save writer of " +
                                    QuotedPath(_file));
    }
}

void SaveWriter::WriteJson(std::string_view key, SaveJson value) {
    RequireOpen("write to");
    _pending.insert_or_assign(std::string(key), std::move(value));
}

void SaveWriter::Commit() {
    RequireOpen("commit");
    const std::string keys = [&] {
        std::string list;
        for (const auto& [key, value] : _pending)
            list += (list.empty() ? "" : ", ") + Quoted(key);
        return list;
    }();
    try {
        Document document = ReadDocument(_file);
        if (document.readFailed) {
            // Contents we could not read may be good progress: neither replace nor move them.
            throw StorageError(document.problem);
        }
        if (!document.problem.empty()) {
            // Never write over progress that merely failed to parse: keep it beside the new file.
            AtomicFile::MoveAside(_file, document.problem);
            document.root = SaveJson::object();
            // Every value that failed to load from it is kept in that copy; the new file holds
            // nothing unread, so no later commit needs another copy.
            std::erase_if(UnreadableValues(),
                          [&](const auto& entry) { return entry.first == _file.string(); });
        } else if (document.missing) {
            document.root = SaveJson::object();
        } else if (!document.unreadableMembers.empty()) {
            // The write drops the values that could not be read: the file as it was is kept first.
            std::string keys;
            for (const auto& [key, problem] : document.unreadableMembers)
                keys += (keys.empty() ? "" : ", ") + Quoted(key);
            AtomicFile::CopyAside(_file, "the value under " + keys + " could not be read");
        } else {
            for (const auto& [key, value] : _pending) {
                if (UnreadableValues().contains({_file.string(), key})) {
                    AtomicFile::CopyAside(_file,
                                          "the value under the key " + Quoted(key) + " could not be loaded");
                    break;
                }
            }
        }
        for (const auto& [key, value] : _pending)
            document.root[key] = value;
        if (!_file.parent_path().empty())
            std::filesystem::create_directories(_file.parent_path());
        AtomicFile::Write(_file, document.root.dump(2) + "\n");
        for (const auto& [key, value] : _pending)
            UnreadableValues().erase({_file.string(), key});
    } catch (const std::exception& error) {
        int systemError = 0;
        if (const auto* storage = dynamic_cast<const StorageError*>(&error)) {
            systemError = storage->SystemError();
        } else if (const auto* system = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
            systemError = system->code().category() == std::system_category() ? system->code().value() : 0;
        }
        const std::string what = keys.empty() ? "Could not write " : "Could not save " + keys + " to ";
        throw SaveWriteError(what + QuotedPath(_file) + ": " + error.what(),
                             _pending.size() == 1 ? _pending.begin()->first : std::string(), _file,
                             systemError);
    }
}

void SaveWriter::Close() {
    _open = false;
}

bool SaveFile::Exists(const SaveSettings& settings) {
    std::error_code ignored;
    return std::filesystem::exists(settings.FilePath(), ignored);
}

SaveJson SaveFile::LoadJson(std::string_view key, const SaveSettings& settings) {
    const std::filesystem::path file = settings.FilePath();
    Document document = ReadDocument(file);
    if (document.missing) {
        throw SaveFileNotFoundError(
            "The save file " + QuotedPath(file) + " does not exist (loading the key " + Quoted(key) + ")",
            std::string(key), file);
    }
    if (!document.problem.empty()) {
        // The caller keeps its default in place of the stored value; the commit that replaces it
        // must keep a copy of the file first, as for a value of the wrong type.
        UnreadableValues().insert({file.string(), std::string(key)});
        throw SaveFormatError(document.problem + " (loading the key " + Quoted(key) + ")", std::string(key),
                              file);
    }
    if (auto bad = document.unreadableMembers.find(key); bad != document.unreadableMembers.end()) {
        UnreadableValues().insert({file.string(), std::string(key)});
        throw SaveFormatError("The value under the key " + Quoted(key) + " in the save file " +
                                  QuotedPath(file) + " cannot be read: " + bad->second,
                              std::string(key), file);
    }
    auto it = document.root.find(key);
    if (it == document.root.end()) {
        throw SaveKeyNotFoundError("The key " + Quoted(key) + " is not in the save file " + QuotedPath(file),
                                   std::string(key), file);
    }
    return std::move(*it);
}

bool SaveFile::HasKey(std::string_view key, const SaveSettings& settings) {
    const Document document = ReadDocument(settings.FilePath());
    return document.problem.empty() && !document.missing && document.root.contains(key);
}

void SaveFile::ForgetUnreadableValue(std::string_view key, const std::filesystem::path& file) {
    auto& values = UnreadableValues();
    if (!values.empty())
        values.erase({file.string(), std::string(key)});
}

void SaveFile::ThrowValueError(std::string_view key, const std::filesystem::path& file,
                               const SaveValueError& error) {
    UnreadableValues().insert({file.string(), std::string(key)});
    const std::string where = error.path.empty() ? "The value" : "The member " + Quoted(error.path);
    std::string message = where + " under the key " + Quoted(key) + " in the save file " + QuotedPath(file) +
                          " " + error.what();
    for (const auto& [path, problem] : error.others)
        message += "; the member " + Quoted(path) + " " + problem;
    if (!error.path.empty())
        message += "; the members that fit were loaded";
    throw SaveFormatError(message, std::string(key), file);
}

}  // namespace Engine
