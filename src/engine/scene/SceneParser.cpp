#include "engine/scene/SceneParser.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/core/ProjectSettings.h"
#include "engine/scene/ContentDocument.h"
#include "engine/scene/PrefabCache.h"
#include "engine/scene/SceneValueCheck.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

// An empty parent adds no slash, so a root is "Robot" and its child "Robot/Arm". Override looks up
// children by the same slash-separated form.
std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// --- Parsing ----------------------------------------------------------------------------------

// Reads plain values with the field codecs; references cannot occur in them.
class NoReferences final : public FieldContext {
public:
    // Setting the error is what makes a codec's attempt to resolve an object fail; the null alone
    // would not say why.
    SceneObject* ResolveObject(const Json&, std::string& error) override {
        error = "references are not allowed here";
        return nullptr;
    }
    // Needed to complete the interface; TransformValues only reads values, and the null pointer
    // turns into a JSON null.
    Json ReferenceTo(const SceneObject*) override { return nullptr; }
};

// One file being read: a scene, or one instance of a prefab inside it.
struct FileState {
    // The display name shown in problems, not a path to open.
    std::string file;
    // Tells apart equal ids from different files or instances. The file being parsed is 0 and each
    // prefab instance takes the next free number.
    std::int32_t scope = 0;
    std::unordered_map<std::string, std::string> ids;  // id -> path of the object that has it
    // Whether field values may be moved out of the document: only a document this parse alone
    // holds, never a cached prefab.
    bool ownsDocument = false;
};

// Holds the state of a single parse. The object count, scope numbers and set of expanded prefabs
// are never reset, so a second document needs a new Parser.
class Parser {
public:
    // Keeps references to the owner and the problem list, so both must outlive the parser.
    // ParseDocumentInto declares its result before the parser for that reason.
    Parser(const SceneParser& owner, std::vector<ContentProblem>& problems, std::string file)
        : _owner(owner), _problems(problems), _file(std::move(file)) {}

    /// The problem that stopped the parse at a limit, if one did. It is kept apart from the others,
    /// which are trimmed when a prefab is placed more than once.
    const std::optional<ContentProblem>& LimitProblem() const { return _limitProblem; }

    // Meaningful once Roots has returned. A scene placing p.json twice, where p.json places q.json
    // once, uses scopes 0 to 4 and returns 5.
    std::int32_t ScopeCount() const { return _scopeCount; }
    /// Marks `file` as being read, so that a prefab that places itself is reported as a cycle.
    void Enter(const fs::path& file) {
        // With an error code the lookup does not throw. If it fails, the normalized spelling is
        // used, the same fallback Instance takes, so that both produce comparable stack entries.
        std::error_code code;
        const fs::path canonical = fs::weakly_canonical(file, code);
        _prefabStack.push_back(code ? file.lexically_normal() : canonical);
    }

    // Reads the top level of the parsed file and of every expanded prefab. For an expanded prefab,
    // parentPath is the path of the object it is placed under, so problems inside it carry the
    // full path in the scene. The result can be shorter than the "objects" array, because an
    // unreadable object is dropped and its siblings are kept.
    std::vector<ObjectDescription> Roots(const Json& document, FileState& file, const std::string& parentPath,
                                         bool prefab, std::string* sceneName) {
        std::vector<ObjectDescription> roots;
        if (!document.is_object()) {
            Problem(file, "", "", "expected {\"objects\": [...]} at the top, got " + JsonKind(document));
            return roots;
        }
        // The array is only remembered here and read after the loop, so unknown keys are reported
        // even when "objects" is missing or malformed.
        const Json* objects = nullptr;
        for (auto it = document.begin(); it != document.end(); ++it) {
            if (it.key() == "objects") {
                objects = &it.value();
            } else if (it.key() == "name") {
                // The type is checked in every case, but the value is used only when the caller
                // wants a name. Instance passes null, so a placed prefab's top-level "name" has no
                // effect.
                if (!it.value().is_string()) {
                    Problem(file, "", "name", "expected a string, got " + JsonKind(it.value()));
                } else if (sceneName) {
                    *sceneName = it.value().get<std::string>();
                }
            } else {
                Problem(file, "", it.key(), "unknown key; expected \"name\" or \"objects\"");
            }
        }
        if (!objects) {
            Problem(file, "", "objects", "missing; a file lists its root objects under \"objects\"");
            return roots;
        }
        if (!objects->is_array()) {
            Problem(file, "", "objects", "expected an array, got " + JsonKind(*objects));
            return roots;
        }
        // Instance puts the prefab's root in place of the instance, so there must be one object to
        // take that place; zero or several are refused before any is read.
        if (prefab && objects->size() != 1) {
            Problem(file, "", "objects",
                    "a prefab holds exactly one root object, found " + std::to_string(objects->size()));
            return roots;
        }
        // The index becomes the location in messages, such as "objects[2]", for an entry that has
        // no usable name of its own.
        for (std::size_t i = 0; i < objects->size(); ++i) {
            if (auto object = Object((*objects)[i], file, parentPath, "objects[" + std::to_string(i) + "]")) {
                roots.push_back(std::move(*object));
            }
        }
        return roots;
    }

private:
    void Problem(const FileState& file, std::string path, std::string field, std::string message) {
        _problems.push_back({file.file, std::move(path), std::move(field), std::move(message)});
    }

    // Ends the parse: once this is set, Object refuses further work. It is therefore set at most
    // once, and the first limit reached is the one reported.
    void LimitReached(const FileState& file, std::string path, std::string field, std::string message) {
        _limitProblem = ContentProblem{file.file, std::move(path), std::move(field), std::move(message)};
    }

    // The file being parsed and the prefabs being expanded, outermost first: "a.json -> p.json".
    std::string Chain() const {
        // When a prefab is itself the parsed file, Enter has already put it at the bottom of the
        // stack. The loop skips that entry if its name equals _file, so it is not listed twice.
        std::string chain = _file;
        for (const fs::path& entry : _prefabStack) {
            const std::string name = _owner.DisplayName(entry);
            if (name != _file || &entry != &_prefabStack.front())
                chain += " -> " + name;
        }
        return chain;
    }

    // Reads one object with its subtree, or returns nothing to leave it out. Only a limit, a value
    // that is not an object, or a failed instance drops it; a bad key or value is reported and the
    // object keeps its default for it.
    std::optional<ObjectDescription> Object(const Json& json, FileState& file, const std::string& parentPath,
                                            const std::string& where) {
        // After a limit the loops in the callers still run to their end, but each remaining call
        // returns here at once.
        if (_limitProblem)
            return std::nullopt;
        // An instance is its prefab's root object, which is counted when the prefab is read.
        if (json.is_object() && json.contains("prefab"))
            return Instance(json, file, parentPath, where);
        // Counted through prefab instances too: every file is bounded, but a chain of them is not.
        struct Level {
            // The destructor lowers the depth again on every way out, early returns and exceptions
            // included, so siblings start from the same level.
            int& depth;
            explicit Level(int& d) : depth(++d) {}
            ~Level() { --depth; }
        } level(_depth);
        // The depth is raised before the test, so the maximum itself is allowed: with a limit of 3
        // the third level is read and the fourth stops the parse.
        if (_depth > SceneParser::MaxObjectDepth) {
            LimitReached(file, parentPath, where,
                         "objects nest deeper than " + std::to_string(SceneParser::MaxObjectDepth) +
                             " levels through " + Chain());
            return std::nullopt;
        }
        // Counts objects as expanded, not as written: a prefab of 10 objects placed 5 times adds
        // 50. This bounds a small file whose prefabs multiply.
        if (++_objectCount > SceneParser::MaxObjects) {
            LimitReached(
                file, parentPath, where,
                "more than " + std::to_string(SceneParser::MaxObjects) + " objects, reached in " + Chain());
            return std::nullopt;
        }
        if (!json.is_object()) {
            Problem(file, parentPath, where, "expected an object, got " + JsonKind(json));
            return std::nullopt;
        }

        ObjectDescription object;
        // The name is read ahead of the other keys because the path in their messages, and in
        // those of all descendants, is built from it.
        if (auto name = json.find("name"); name != json.end()) {
            if (name->is_string()) {
                object.name = name->get<std::string>();
            } else {
                Problem(file, Join(parentPath, object.name), "name",
                        "expected a string, got " + JsonKind(*name));
            }
        }
        const std::string path = Join(parentPath, object.name);
        // The order of keys in the file does not matter here. Common gets tag, layer and active
        // with an empty prefix, so its messages name the bare key, and its branch is empty because
        // the call has done the work.
        for (auto it = json.begin(); it != json.end(); ++it) {
            const std::string& key = it.key();
            const Json& value = it.value();
            if (key == "name")
                continue;
            if (key == "id") {
                Id(value, file, path, object);
            } else if (Common(key, value, object, file, path, "")) {
            } else if (key == "transform") {
                TransformValues(value, object, file, path, "transform");
            } else if (key == "components") {
                if (!value.is_array()) {
                    Problem(file, path, key, "expected an array, got " + JsonKind(value));
                    continue;
                }
                // A component that cannot be read is left out on its own; the object and its other
                // components stay.
                for (std::size_t i = 0; i < value.size(); ++i) {
                    if (auto component =
                            Component(value[i], file, path, "components[" + std::to_string(i) + "]")) {
                        object.components.push_back(std::move(*component));
                    }
                }
            } else if (key == "children") {
                if (!value.is_array()) {
                    Problem(file, path, key, "expected an array, got " + JsonKind(value));
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i) {
                    if (auto child = Object(value[i], file, path, "children[" + std::to_string(i) + "]")) {
                        object.children.push_back(std::move(*child));
                    }
                }
            } else {
                Problem(file, path, key,
                        "unknown key; expected id, name, tag, layer, active, transform, components, children "
                        "(or prefab, overrides)");
            }
        }
        return object;
    }

    // Registers an id for the object. Strings and integers share one key space, so "id": 7 and
    // "id": "7" in the same file collide.
    void Id(const Json& value, FileState& file, const std::string& path, ObjectDescription& object) {
        std::string key;
        if (value.is_string() && !value.get<std::string>().empty()) {
            key = value.get<std::string>();
        } else if (value.is_number_integer()) {
            key = std::to_string(value.get<std::int64_t>());
        } else {
            Problem(file, path, "id", "expected a non-empty string or an integer, got " + JsonKind(value));
            return;
        }
        // The map belongs to one FileState, so equal ids clash only within one file or one
        // instance. On a clash the first object keeps the id and the later one gets none.
        auto [it, added] = file.ids.emplace(key, path);
        if (!added) {
            Problem(file, path, "id", "id '" + key + "' is already used by '" + it->second + "'");
            return;
        }
        // Added to a list because an instance's root can have two ids: its own in the prefab's
        // scope, then the one given where it is placed, in the placing file's scope.
        object.ids.push_back({file.scope, key});
    }

    // Keys that objects and overrides share. Returns false for a key it does not know.
    bool Common(const std::string& key, const Json& value, ObjectDescription& object, FileState& file,
                const std::string& path, const std::string& prefix) {
        // Reached only from Override, since Object handles "name" itself before calling this.
        if (key == "name") {
            if (value.is_string()) {
                object.name = value.get<std::string>();
            } else {
                Problem(file, path, prefix + key, "expected a string, got " + JsonKind(value));
            }
        } else if (key == "tag") {
            // HasTag runs only after the string check, so the get inside the lambda cannot meet
            // another type.
            if (!value.is_string()) {
                Problem(file, path, prefix + key, "expected a tag name, got " + JsonKind(value));
            } else if (!Settings(file, path, prefix + key,
                                 [&] { return ProjectSettings::HasTag(value.get<std::string>()); })) {
                Problem(file, path, prefix + key,
                        "tag '" + value.get<std::string>() + "' is not declared in settings.json");
            } else {
                object.tag = value.get<std::string>();
            }
        } else if (key == "layer") {
            std::int32_t layer = -1;
            if (!value.is_string()) {
                Problem(file, path, prefix + key, "expected a layer name, got " + JsonKind(value));
            } else if (!Settings(file, path, prefix + key, [&] {
                           // The lambda writes to the outer variable, which lets the accepted
                           // index be stored below without a second lookup. A negative result
                           // means the name is not declared.
                           layer = ProjectSettings::NameToLayer(value.get<std::string>());
                           return layer >= 0;
                       })) {
                Problem(file, path, prefix + key,
                        "layer '" + value.get<std::string>() + "' is not declared in settings.json");
            } else {
                object.layer = layer;
            }
        } else if (key == "active") {
            if (value.is_boolean()) {
                object.active = value.get<bool>();
            } else {
                Problem(file, path, prefix + key, "expected a boolean, got " + JsonKind(value));
            }
        } else {
            return false;
        }
        return true;
    }

    // Settings lookups read content/settings.json on first use; a broken settings file is a problem too.
    template <typename Lookup>
    bool Settings(FileState& file, const std::string& path, const std::string& field, Lookup&& lookup) {
        // Catching here ties a settings failure to the value that needed the lookup, and the rest
        // of the file is still read.
        try {
            return lookup();
        } catch (const std::exception& error) {
            Problem(file, path, field, error.what());
            return true;  // reported already; do not report the value as undeclared as well
        }
    }

    // Writes only the keys present, so an override holding just "position" leaves the prefab's
    // rotation and scale as they were.
    void TransformValues(const Json& json, ObjectDescription& object, FileState& file,
                         const std::string& path, const std::string& field) {
        if (!json.is_object()) {
            Problem(file, path, field, "expected an object, got " + JsonKind(json));
            return;
        }
        NoReferences context;
        for (auto it = json.begin(); it != json.end(); ++it) {
            glm::vec3* target = it.key() == "position"   ? &object.position
                                : it.key() == "rotation" ? &object.rotation
                                : it.key() == "scale"    ? &object.scale
                                                         : nullptr;
            if (!target) {
                Problem(file, path, field + "." + it.key(),
                        "unknown key; expected position, rotation or scale");
                continue;
            }
            try {
                // Read into a temporary first: if the codec throws halfway through the vector, the
                // target keeps its earlier value whole.
                glm::vec3 value{0.0f};
                FieldCodec<glm::vec3>::Read(it.value(), value, context);
                *target = value;
            } catch (const FieldError& error) {
                // The codec's own path is appended to the field, so the message can point inside
                // the vector and not just at it.
                Problem(file, path, field + "." + it.key() + error.path, error.what());
            }
        }
    }

    // Returns nothing when the type is missing or unknown, because no field can be checked without
    // it. Wrong values elsewhere still yield a component.
    std::optional<ComponentDescription> Component(const Json& json, FileState& file, const std::string& path,
                                                  const std::string& where) {
        if (!json.is_object()) {
            Problem(file, path, where, "expected {\"type\": ..., \"fields\": {...}}, got " + JsonKind(json));
            return std::nullopt;
        }
        auto typeName = json.find("type");
        if (typeName == json.end() || !typeName->is_string()) {
            Problem(file, path, where + ".type", "missing component type name");
            return std::nullopt;
        }
        ComponentDescription component;
        // Resolved before the loop, since Fields needs the type to check names and "fields" may
        // come before "type" in the file.
        component.type = TypeRegistry::Find(typeName->get<std::string>());
        if (!component.type) {
            Problem(file, path, where + ".type",
                    "unknown component type '" + typeName->get<std::string>() + "'");
            return std::nullopt;
        }
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (it.key() == "type")
                continue;
            if (it.key() == "enabled") {
                if (it.value().is_boolean()) {
                    component.enabled = it.value().get<bool>();
                } else {
                    Problem(file, path, where + ".enabled",
                            "expected a boolean, got " + JsonKind(it.value()));
                }
            } else if (it.key() == "fields") {
                Fields(it.value(), component, file, path, component.type->name);
            } else {
                Problem(file, path, where + "." + it.key(), "unknown key; expected type, enabled or fields");
            }
        }
        return component;
    }

    // Serves both a component's own fields and an override's. Values stay as JSON, tagged with the
    // scope and file that wrote them; only the field names are checked here.
    void Fields(const Json& json, ComponentDescription& component, FileState& file, const std::string& path,
                const std::string& field) {
        if (!json.is_object()) {
            Problem(file, path, field, "expected an object of field values, got " + JsonKind(json));
            return;
        }
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!component.type->FindField(it.key())) {
                Problem(file, path, field + "." + it.key(), "unknown field of " + component.type->name);
                continue;
            }
            // Moving out leaves a null in the document, which does no harm when nobody else holds
            // it and each value is read once. Doing it to a cached prefab would empty the values
            // for its next instance.
            FieldValueDescription value{
                it.key(), file.ownsDocument ? std::move(const_cast<Json&>(it.value())) : it.value(),
                file.scope, file.file};
            // On an override the component already holds the prefab's values. An entry with the
            // same name is replaced along with its scope and file, so a field appears once and
            // belongs to whoever wrote it last.
            auto same =
                std::find_if(component.fields.begin(), component.fields.end(),
                             [&](const FieldValueDescription& entry) { return entry.name == it.key(); });
            if (same != component.fields.end()) {
                *same = std::move(value);
            } else {
                component.fields.push_back(std::move(value));
            }
        }
    }

    // Expands a placed prefab into an object description of its own. The steps are to check the
    // path, rule out a cycle, read the prefab in a new scope, then apply the id and overrides from
    // the placing file.
    std::optional<ObjectDescription> Instance(const Json& json, FileState& file,
                                              const std::string& parentPath, const std::string& where) {
        // Indexing a const object needs the key to exist; Object calls this only after checking
        // for "prefab".
        const Json& prefabValue = json["prefab"];
        if (!prefabValue.is_string() || prefabValue.get<std::string>().empty()) {
            Problem(file, parentPath, where + ".prefab",
                    "expected a prefab path, got " + JsonKind(prefabValue));
            return std::nullopt;
        }
        const std::string prefab = prefabValue.get<std::string>();
        // The root's name is not known yet, so messages use the file's stem for now:
        // "props/door.json" gives "door". The real name replaces it after the prefab is read.
        std::string path = Join(parentPath, fs::path(prefab).stem().string());
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (it.key() != "prefab" && it.key() != "id" && it.key() != "overrides") {
                Problem(file, path, it.key(),
                        "unknown key of a prefab instance; expected prefab, id or overrides");
            }
        }

        // Content files may only name files of the content folder, whoever wrote them, and a link
        // inside it may not lead out.
        const fs::path prefabFile = (_owner.ContentRoot() / prefab).lexically_normal();
        // The first check looks at the text alone and rejects a bad reference before the file
        // system is asked; the second follows links, which the text cannot show.
        if (!StaysInsideContent(prefab) || !ResolvesInsideContent(_owner.ContentRoot(), prefabFile)) {
            Problem(file, path, "prefab", PrefabOutsideContentMessage);
            return std::nullopt;
        }
        std::error_code code;
        // Resolving links and relative parts gives one key for different spellings of the same
        // file. The cycle check and _expanded both depend on that.
        const fs::path canonical = fs::weakly_canonical(prefabFile, code);
        const fs::path key = code ? prefabFile : canonical;
        // Only prefabs still open count, so placing one twice side by side is fine. If a.json
        // places b.json and that places a.json, the message reads "a.json -> b.json -> a.json".
        if (std::find(_prefabStack.begin(), _prefabStack.end(), key) != _prefabStack.end()) {
            std::string cycle;
            for (const fs::path& entry : _prefabStack)
                cycle += _owner.DisplayName(entry) + " -> ";
            Problem(file, path, "prefab", "prefab cycle: " + cycle + _owner.DisplayName(key));
            return std::nullopt;
        }
        // This local copy shares ownership of the JSON and so keeps it alive while Roots reads
        // from it.
        const ContentDocument document = PrefabCache::Read(prefabFile);
        if (!document.json) {
            if (document.missing) {
                Problem(file, path, "prefab", "prefab '" + prefab + "' not found");
            } else {
                _problems.push_back({_owner.DisplayName(prefabFile), "", "", document.error});
            }
            return std::nullopt;
        }

        // The scope is taken before the prefab's contents are read, so an outer instance has a
        // lower number than those nested in it. The number is used up even if the instance is
        // dropped.
        FileState inner{_owner.DisplayName(prefabFile), _scopeCount++, {}, false};
        _prefabStack.push_back(key);
        // Marks where this expansion's problems begin, nested prefabs included, so that a repeat
        // can be cut back to this length.
        const std::size_t problemsBefore = _problems.size();
        std::vector<ObjectDescription> roots =
            Roots(*document.json, inner, parentPath, /*prefab*/ true, nullptr);
        // Popped as soon as the contents are read, before any return, so that later siblings may
        // place the same prefab.
        _prefabStack.pop_back();
        // A prefab placed many times has the same problems every time: report them once.
        if (!_expanded.insert(key).second)
            _problems.resize(problemsBefore);
        if (roots.size() != 1)
            return std::nullopt;

        // From here on only this instance's description changes, never the prefab's document.
        ObjectDescription object = std::move(roots.front());
        path = Join(parentPath, object.name);
        // Uses the placing file's FileState, so the id lives in that file's scope and is checked
        // against its ids, not the prefab's.
        if (auto id = json.find("id"); id != json.end())
            Id(*id, file, path, object);
        if (auto overrides = json.find("overrides"); overrides != json.end()) {
            Override(*overrides, object, file, path, "overrides");
        }
        return object;
    }

    // Applies one level of overrides and recurses for children. It changes what the prefab has but
    // adds no objects or components, so pointers found by Descendant stay valid throughout.
    void Override(const Json& json, ObjectDescription& object, FileState& file, const std::string& path,
                  const std::string& field) {
        if (!json.is_object()) {
            Problem(file, path, field, "expected an object, got " + JsonKind(json));
            return;
        }
        for (auto it = json.begin(); it != json.end(); ++it) {
            const std::string& key = it.key();
            const Json& value = it.value();
            // Tried first for the shared keys; the branch is empty because the call has already
            // stored or reported the value. "id" is not among them and ends up as an unknown
            // override.
            if (Common(key, value, object, file, path, field + ".")) {
            } else if (key == "transform") {
                TransformValues(value, object, file, path, field + ".transform");
            } else if (key == "components") {
                OverrideComponents(value, object, file, path, field + ".components");
            } else if (key == "children") {
                if (!value.is_object()) {
                    Problem(file, path, field + ".children",
                            "expected {\"Child/Path\": {...}}, got " + JsonKind(value));
                    continue;
                }
                for (auto child = value.begin(); child != value.end(); ++child) {
                    ObjectDescription* target = Descendant(object, child.key());
                    if (!target) {
                        Problem(file, path, field + ".children." + child.key(),
                                "the prefab has no child '" + child.key() + "'");
                        continue;
                    }
                    // The path and field both grow with the child key, so a nested problem shows
                    // the object and the place in the overrides, such as
                    // "overrides.children.Arm.tag".
                    Override(child.value(), *target, file, Join(path, child.key()),
                             field + ".children." + child.key());
                }
            } else {
                Problem(
                    file, path, field + "." + key,
                    "unknown override; expected name, tag, layer, active, transform, components or children");
            }
        }
    }

    void OverrideComponents(const Json& json, ObjectDescription& object, FileState& file,
                            const std::string& path, const std::string& field) {
        if (!json.is_object()) {
            Problem(file, path, field, "expected {\"Type.Name\": {...}}, got " + JsonKind(json));
            return;
        }
        for (auto it = json.begin(); it != json.end(); ++it) {
            const std::string where = field + "." + it.key();
            const ComponentType* type = TypeRegistry::Find(it.key());
            if (!type) {
                Problem(file, path, where, "unknown component type '" + it.key() + "'");
                continue;
            }
            // Matched by registry pointer. If the object has several components of this type, the
            // first one takes the override.
            auto component =
                std::find_if(object.components.begin(), object.components.end(),
                             [&](const ComponentDescription& entry) { return entry.type == type; });
            if (component == object.components.end()) {
                Problem(file, path, where, "the prefab's object has no " + it.key());
                continue;
            }
            if (!it.value().is_object()) {
                Problem(file, path, where,
                        "expected {\"enabled\": ..., \"fields\": {...}}, got " + JsonKind(it.value()));
                continue;
            }
            for (auto entry = it.value().begin(); entry != it.value().end(); ++entry) {
                if (entry.key() == "enabled") {
                    if (entry.value().is_boolean()) {
                        component->enabled = entry.value().get<bool>();
                    } else {
                        Problem(file, path, where + ".enabled",
                                "expected a boolean, got " + JsonKind(entry.value()));
                    }
                } else if (entry.key() == "fields") {
                    Fields(entry.value(), *component, file, path, type->name);
                } else {
                    Problem(file, path, where + "." + entry.key(), "unknown key; expected enabled or fields");
                }
            }
        }
    }

    // Walks child names from the given object and returns null at the first one missing.
    // "Arm/Hand" looks for "Arm", then for "Hand" among its children. Among siblings with the same
    // name the first wins, and an empty path gives the object itself.
    static ObjectDescription* Descendant(ObjectDescription& object, std::string_view path) {
        ObjectDescription* current = &object;
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            auto child = std::find_if(current->children.begin(), current->children.end(),
                                      [&](const ObjectDescription& entry) { return entry.name == name; });
            if (child == current->children.end())
                return nullptr;
            current = &*child;
            // Without a further slash the rest becomes empty and ends the loop; adding 1 to npos
            // would otherwise wrap to 0 and repeat the same name forever.
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return current;
    }

    const SceneParser& _owner;
    std::vector<ContentProblem>& _problems;
    std::string _file;
    std::optional<ContentProblem> _limitProblem;
    // Number of objects open on the current branch, carried across prefab boundaries.
    int _depth = 0;
    std::size_t _objectCount = 0;
    // Canonical paths of the prefabs being read, outermost first. A scene file is not on it.
    std::vector<fs::path> _prefabStack;
    // Prefabs read at least once in this parse; unlike the stack, entries are never removed.
    std::set<fs::path> _expanded;
    // The next free scope and also the count so far. It starts at 1 because the parsed file has
    // scope 0.
    std::int32_t _scopeCount = 1;
};

ParseResult ParseDocumentInto(const SceneParser& owner, const ContentDocument& document,
                              const std::string& displayName, std::string defaultName, bool prefab,
                              const fs::path& self) {
    ParseResult result;
    result.scene.file = displayName;
    result.scene.name = std::move(defaultName);
    if (!document.json) {
        result.problems.push_back({displayName, "", "", document.error});
        return result;
    }
    try {
        Parser parser(owner, result.problems, displayName);
        FileState file{displayName, 0, {}, document.json.use_count() == 1};
        if (prefab && !self.empty())
            parser.Enter(self);
        result.scene.roots = parser.Roots(*document.json, file, "", prefab, &result.scene.name);
        result.scene.scopeCount = parser.ScopeCount();
        if (parser.LimitProblem()) {
            // What was read up to the limit is no part of the scene: nothing half-loads.
            result.scene.roots.clear();
            result.problems.push_back(*parser.LimitProblem());
        } else {
            // Values no world can use are refused here, where every load, prefab and check passes.
            CheckSceneValues(result.scene, result.problems);
        }
    } catch (const std::exception& error) {
        // The limits keep memory in bounds; should it run out all the same, the file fails alone.
        result.scene.roots.clear();
        result.problems.push_back({displayName, "", "", std::string("cannot be read: ") + error.what()});
    }
    return result;
}

}  // namespace

SceneParser::SceneParser(fs::path contentRoot) : _contentRoot(std::move(contentRoot)) {}

// Gives a path relative to the content root with forward slashes: "content/props/door.json" under
// "content" becomes "props/door.json". A file outside the root, or one with no relative form, is
// shown by its normalized path.
std::string SceneParser::DisplayName(const fs::path& file) const {
    const fs::path normal = file.lexically_normal();
    if (!_contentRoot.empty()) {
        const fs::path relative = normal.lexically_relative(_contentRoot.lexically_normal());
        if (!relative.empty() && *relative.begin() != "..")
            return relative.generic_string();
    }
    return normal.generic_string();
}

// Reads the top file directly and not through the prefab cache, which serves the prefabs placed
// inside it. The file's stem is the default name.
ParseResult SceneParser::ParseFile(const fs::path& file, bool prefab) const {
    ContentDocument document = ReadContentFile(file);
    // A missing file leaves the JSON null, and ParseDocumentInto reports whatever error text
    // stands here.
    if (document.missing)
        document.error = "file not found";
    return ParseDocumentInto(*this, document, DisplayName(file), file.stem().string(), prefab, file);
}

ParseResult SceneParser::ParseSceneFile(const fs::path& file) const {
    return ParseFile(file, false);
}

ParseResult SceneParser::ParsePrefabFile(const fs::path& file) const {
    return ParseFile(file, true);
}

// The display name is only a label and the source of the default name. No file stands behind the
// text, so the last path is empty.
ParseResult SceneParser::ParseSceneText(std::string_view text, const std::string& displayName) const {
    return ParseDocumentInto(*this, ParseContentText(text), displayName,
                             fs::path(displayName).stem().string(), false, fs::path());
}

// Judges the text alone. Normalizing comes first so that "a/../b" passes as "b" while "a/../../b"
// becomes "../b" and fails; rooted paths are refused outright.
bool StaysInsideContent(const std::string& reference) {
    const fs::path path(reference);
    if (path.has_root_path())
        return false;
    const fs::path normal = path.lexically_normal();
    return normal.empty() || *normal.begin() != "..";
}

bool ResolvesInsideContent(const fs::path& contentRoot, const fs::path& file) {
    std::error_code rootError;
    std::error_code fileError;
    // Both sides are made absolute and resolved in the same way, since a relative path compared
    // with an absolute one has no relative form. The file need not exist for this.
    const fs::path root = fs::weakly_canonical(fs::absolute(contentRoot), rootError);
    const fs::path real = fs::weakly_canonical(fs::absolute(file), fileError);
    if (rootError || fileError) {
        // A path the file system will not resolve cannot be shown to stay inside.
        return false;
    }
    // Empty means there is no relative form, as with another drive. Comparing the first component,
    // not the first characters, lets a folder named "..data" pass.
    const fs::path relative = real.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

void ClearPrefabCache() {
    PrefabCache::Clear();
}

}  // namespace Engine
