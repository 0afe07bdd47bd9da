/*
 * Turns parsed descriptions into live objects in two passes: the first creates the object tree
 * with its components and notes every id, the second reads the field values, so a field may refer
 * to an object that comes later in the file. Both passes run inside Construct while the roots are
 * inactive; Place then parents and activates them. Construct signals failure by an empty result
 * and keeps the reasons in _problems, which the callers either return or throw.
 */
#include "engine/scene/SceneBuilder.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/scene/SceneParser.h"
#include "engine/scene/Template.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

// The parent path is empty for a root, so a root "Level" stays "Level" and its child "Door"
// becomes "Level/Door".
std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Two instances of one prefab hold the same ids, so the scope keeps them apart: key "5" is stored
// as "1:5" for scope 1 and as "2:5" for scope 2.
std::string ScopedKey(std::int32_t scope, const std::string& key) {
    return std::to_string(scope) + ":" + key;
}

// Resolves ids of one file instance while its fields are read.
class BuildContext final : public FieldContext, public PrefabLookup {
public:
    // Both arguments are kept as references, so the map and the path must outlive the context.
    BuildContext(const std::unordered_map<std::string, SceneObject*>& ids, const fs::path& contentRoot)
        : _ids(ids), _contentRoot(contentRoot) {}

    // Fields sets this before each value is read, because an override may come from another file
    // instance than the values beside it.
    std::int32_t scope = 0;

    SceneObject* ResolveObject(const Json& reference, std::string& error) override {
        std::string key;
        if (reference.is_string()) {
            key = reference.get<std::string>();
        } else if (reference.is_number_integer()) {
            // Integer ids are looked up in their decimal text form, so 12 and "12" name the same
            // object.
            key = std::to_string(reference.get<std::int64_t>());
        } else {
            error = "expected an object id (a string or an integer) or null, got " + JsonKind(reference);
            return nullptr;
        }
        auto it = _ids.find(ScopedKey(scope, key));
        if (it == _ids.end()) {
            error = "dangling reference: no object with id '" + key + "' in this file";
            return nullptr;
        }
        return it->second;
    }

    // The map only leads from id to object, so this searches all of it for an id in the current
    // scope. An object known only in other scopes gives a JSON null, as its ids would not resolve
    // from here.
    Json ReferenceTo(const SceneObject* object) override {
        const std::string prefix = std::to_string(scope) + ":";
        for (const auto& [key, target] : _ids) {
            // Tests whether the key starts with the prefix. The colon is part of it, so scope 1
            // matches "1:5" but not "12:5".
            if (target == object && key.rfind(prefix, 0) == 0)
                return key.substr(prefix.size());
        }
        return nullptr;
    }

    // An empty result means the prefab can be used; otherwise the result is the message to show.
    std::string CheckPrefab(const std::string& path) override {
        if (!StaysInsideContent(path) || !ResolvesInsideContent(_contentRoot, _contentRoot / path))
            return PrefabOutsideContentMessage;
        // With an error code the file check does not throw on a file system error but returns
        // false, which is then reported as not found.
        std::error_code code;
        if (fs::is_regular_file(_contentRoot / path, code))
            return "";
        return "prefab '" + path + "' not found";
    }

private:
    const std::unordered_map<std::string, SceneObject*>& _ids;
    const fs::path& _contentRoot;
};

// `description` points into the SceneDescription being built, which must therefore stay in place
// and unchanged until Fields has run.
struct PendingComponent {
    const ComponentDescription* description;
    Component* component;
    // The object's path, kept in Construction::_paths (one per object, not per component).
    const std::string* path;
};

// The state of a single build. Objects has to run for every root before Fields is called, because
// only then does _ids hold each object that a field may name.
class Construction {
public:
    Construction(World& world, const fs::path& contentRoot) : _world(world), _contentRoot(contentRoot) {}

    // Fills `object` from `description` and makes its children; the caller sets a root's active flag.
    void Objects(const ObjectDescription& description, SceneObject& object, const std::string& parentPath) {
        object.SetTag(description.tag);
        object.SetLayer(description.layer);
        Transform& transform = object.GetTransform();
        transform.SetLocalPosition(description.position);
        transform.SetLocalEulerAngles(description.rotation);
        transform.SetLocalScale(description.scale);
        // An object with several ids is entered once for each. If a key occurs twice in one scope,
        // the object entered last takes it.
        for (const ObjectId& id : description.ids)
            _ids[ScopedKey(id.scope, id.key)] = &object;
        // The recursion below appends more paths while this reference is still in use; a deque
        // does not move its elements when it grows at the end.
        const std::string& path = _paths.emplace_back(Join(parentPath, description.name));
        for (const ComponentDescription& component : description.components) {
            std::unique_ptr<Component> made = component.type->create();
            // Set before the component is attached, so the object receives it with its final
            // enabled state.
            made->SetEnabled(component.enabled);
            Component& added = object.AddComponent(std::move(made));
            _components.push_back({&component, &added, &path});
        }
        for (const ObjectDescription& child : description.children) {
            SceneObject& made = _world.CreateObject(child.name, &transform);
            // A child can take its own flag at once, since the inactive root above it still keeps
            // it from waking.
            made.SetActive(child.active);
            Objects(child, made, path);
        }
    }

    // Carries on after a bad field, so that one run collects the problems of all components and
    // not just the first.
    std::vector<ContentProblem> Fields() {
        std::vector<ContentProblem> problems;
        BuildContext context(_ids, _contentRoot);
        for (const PendingComponent& pending : _components) {
            const ComponentType& type = *pending.description->type;
            // The field readers take an untyped pointer, so the type's own cast must first turn
            // the Component base into the address of the concrete object.
            void* owner = type.cast(*pending.component);
            for (const FieldValueDescription& value : pending.description->fields) {
                // The field's name for messages is only spelled out when there is a problem.
                auto field = [&] { return type.name + "." + value.name; };
                const FieldInfo* info = type.FindField(value.name);
                if (!info) {
                    problems.push_back({value.file, *pending.path, field(), "unknown field of " + type.name});
                    continue;
                }
                context.scope = value.scope;
                try {
                    info->read(owner, value.value, context);
                } catch (const FieldError& error) {
                    // A FieldError also tells where inside the value reading failed. Its path is
                    // appended to the field's name: a path "[2]" on Door.targets would be shown as
                    // Door.targets[2].
                    problems.push_back({value.file, *pending.path, field() + error.path, error.what()});
                } catch (const std::exception& error) {
                    problems.push_back({value.file, *pending.path, field(), error.what()});
                }
            }
        }
        return problems;
    }

private:
    World& _world;
    const fs::path& _contentRoot;
    std::unordered_map<std::string, SceneObject*> _ids;
    std::vector<PendingComponent> _components;
    std::deque<std::string> _paths;  // a deque, so the pending components' pointers stay valid
};

}  // namespace

SceneBuilder::SceneBuilder(World& world, fs::path contentRoot)
    : _world(world), _contentRoot(std::move(contentRoot)) {}

std::vector<ContentProblem> SceneBuilder::TryBuild(const SceneDescription& description, Scene& scene,
                                                   std::vector<SceneObject*>* roots) {
    std::vector<SceneObject*> built = Construct(description, scene);
    // An empty list alone is no failure, because a description without roots yields one too.
    if (built.empty() && !description.roots.empty())
        return TakeProblems();
    Place(description, built, nullptr);
    if (roots)
        *roots = std::move(built);
    return {};
}

std::vector<SceneObject*> SceneBuilder::Construct(const SceneDescription& description, Scene& scene) {
    // The roots are made inactive, so nothing under them wakes before every field is in place.
    std::vector<SceneObject*> built;
    // These stand beside the raw pointers so that the cleanup can skip a root that no longer
    // exists by then.
    std::vector<Ref<SceneObject>> made;
    _problems.clear();
    try {
        Construction construction(_world, _contentRoot);
        for (const ObjectDescription& root : description.roots) {
            SceneObject& object = _world.CreateObject(root.name, nullptr, &scene);
            object.SetActive(false);
            built.push_back(&object);
            made.emplace_back(&object);
            construction.Objects(root, object, "");
        }
        _problems = construction.Fields();
    } catch (const std::exception& error) {
        // Catches what is thrown outside the reading of a field, such as by a component's create
        // function. It becomes a problem without an object path, and the half-built roots are then
        // destroyed below.
        _problems.push_back({description.file, "", "", std::string("building failed: ") + error.what()});
    }
    if (_problems.empty())
        return built;
    for (Ref<SceneObject>& object : made) {
        if (SceneObject* left = object.Get())
            _world.DestroyImmediate(*left);
    }
    return {};
}

// Roots and descriptions are paired by index, so `roots` must be the unchanged result of Construct
// for the same description.
void SceneBuilder::Place(const SceneDescription& description, const std::vector<SceneObject*>& roots,
                         Transform* parent) {
    World::Batch batch(_world);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        // The local values from the file are kept and now count from the parent: a root at (1, 0,
        // 0) under an unrotated, unscaled parent at (10, 0, 0) ends up at (11, 0, 0). Parenting
        // comes before activation, so components wake in their final place.
        if (parent)
            roots[i]->GetTransform().SetParent(parent, /*keepWorld*/ false);
        roots[i]->SetActive(description.roots[i].active);
    }
}

std::vector<ContentProblem> SceneBuilder::TakeProblems() {
    return std::move(_problems);
}

std::vector<SceneObject*> SceneBuilder::Build(const SceneDescription& description, Scene& scene,
                                              Transform* parent) {
    // The parent's own scene wins over `scene`, so the roots are created in the scene they will
    // end up in.
    Scene& target = parent ? *parent->Owner().GetScene() : scene;
    std::vector<SceneObject*> roots = Construct(description, target);
    if (roots.empty() && !description.roots.empty())
        throw SceneLoadError(TakeProblems());
    Place(description, roots, parent);
    return roots;
}

Scene& SceneBuilder::BuildScene(const SceneDescription& description, std::int32_t buildIndex,
                                std::string path, bool replaceOthers) {
    Scene& scene = _world.CreateScene(description.name, buildIndex, std::move(path));
    std::vector<SceneObject*> roots = Construct(description, scene);
    if (roots.empty() && !description.roots.empty()) {
        // Construct has destroyed the roots, but the empty scene made above is still loaded and
        // has to go before the throw.
        _world.UnloadSceneNow(scene);
        throw SceneLoadError(TakeProblems());
    }
    // Field errors only show while building, so the old scenes go only once the new one is whole.
    if (replaceOthers) {
        for (Scene* other : _world.Scenes()) {
            if (other != &scene)
                _world.UnloadSceneNow(*other);
        }
    }
    Place(description, roots, nullptr);
    return scene;
}

SceneObject& InstantiatePrefab(const std::string& path, Transform* parent) {
    const fs::path root = Application::ContentDirectory();
    // The path is checked before the parser opens the file, by the same two tests that CheckPrefab
    // applies to prefab fields.
    if (!StaysInsideContent(path) || !ResolvesInsideContent(root, root / path))
        throw SceneLoadError({{path, "", "prefab", PrefabOutsideContentMessage}});
    SceneParser parser(root);
    ParseResult parsed = parser.ParsePrefabFile(root / path);
    if (!parsed.Ok())
        throw SceneLoadError(std::move(parsed.problems));
    World& world = World::Current();
    SceneBuilder builder(world, root);
    Scene& scene = parent ? *parent->Owner().GetScene() : world.ActiveScene();
    return *builder.Build(parsed.scene, scene, parent).front();
}

}  // namespace Engine
