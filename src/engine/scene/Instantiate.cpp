/*
 * Copies a live object in two passes under an inactive holder: first the whole tree of objects,
 * then their components and fields. Fields travel through JSON, written from the original and read
 * into the copy, and CopyContext sits between the two to redirect object references. The finished
 * root is then moved to its real parent and the holder destroyed; a failure before that destroys
 * the holder with the partial copy in it. A template is first resolved to a prefab or a live
 * object.
 */
#include "engine/scene/Instantiate.h"

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneBuilder.h"

namespace Engine {
namespace {

// Names objects by position in a table while the original's fields are written, so that the
// copy's fields read back the copy of every object inside the hierarchy and the original of
// every object outside it.
class CopyContext final : public FieldContext {
public:
    // Filled by CopyObjects before any field is written; an object missing here counts as outside
    // the hierarchy.
    std::unordered_map<const SceneObject*, SceneObject*> copies;

    SceneObject* ResolveObject(const Json& reference, std::string& error) override {
        if (!reference.is_number_unsigned() || reference.get<std::size_t>() >= _targets.size()) {
            error = "not a reference made by this copy";
            return nullptr;
        }
        return _targets[reference.get<std::size_t>()];
    }

    // With two entries already in the table, a reference to a copied child appends that child's
    // copy and writes 2; ResolveObject then turns 2 back into it. Numbers given out stay valid
    // because entries are only appended.
    Json ReferenceTo(const SceneObject* object) override {
        if (!object)
            return nullptr;
        auto it = copies.find(object);
        _targets.push_back(it != copies.end() ? it->second : const_cast<SceneObject*>(object));
        return _targets.size() - 1;
    }

private:
    std::vector<SceneObject*> _targets;
};

struct ComponentPair {
    const ComponentType* type;
    Component* original;
    Component* copy;
};

SceneObject& CopyObjects(World& world, const SceneObject& original, Transform& parent, CopyContext& context,
                         std::vector<std::pair<const SceneObject*, SceneObject*>>& objects) {
    SceneObject& copy = world.CreateObject(original.Name(), &parent);
    copy.SetTag(original.Tag());
    copy.SetLayer(original.Layer());
    copy.SetActive(original.ActiveSelf());
    const Transform& from = original.GetTransform();
    Transform& to = copy.GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    context.copies[&original] = &copy;
    objects.emplace_back(&original, &copy);
    // The copies hang under the holder, so the original's child list does not grow during this
    // walk, even when the final parent lies inside the original.
    for (std::size_t i = 0; i < original.ChildCount(); ++i) {
        CopyObjects(world, original.Child(i), to, context, objects);
    }
    return copy;
}

}  // namespace

SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
    World& world = World::Current();
    Scene& scene = parent ? *parent->Owner().GetScene() : world.ActiveScene();
    // Built under an inactive holder so that nothing wakes before every field is in place.
    SceneObject& holder = world.CreateObject("(instantiating)", nullptr, &scene);
    holder.SetActive(false);
    // Lets the handler tell whether the holder still exists when something throws.
    Ref<SceneObject> holderRef(&holder);
    try {
        CopyContext context;
        std::vector<std::pair<const SceneObject*, SceneObject*>> objects;
        SceneObject& root = CopyObjects(world, original, holder.GetTransform(), context, objects);

        // Every object exists before any field is read, so references in either direction resolve.
        std::vector<ComponentPair> components;
        for (auto [from, to] : objects) {
            for (const auto& component : from->Components()) {
                // The copy already has its own Transform, and CopyObjects filled it.
                if (dynamic_cast<const Transform*>(component.get()))
                    continue;
                const Component& source = *component;
                // typeid on a reference to a polymorphic object gives its dynamic type, which is
                // the key the registry is searched by.
                const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(source)));
                if (!type) {
                    Log::Warning("Instantiate: component " + component->TypeName() + " on '" + from->Path() +
                                 "' is not registered and was not copied");
                    continue;
                }
                std::unique_ptr<Component> made = type->create();
                made->SetEnabled(component->Enabled());
                Component& added = to->AddComponent(std::move(made));
                components.push_back({type, component.get(), &added});
            }
        }
        for (const ComponentPair& pair : components) {
            const Json fields = WriteFields(pair.type->fields, pair.type->cast(*pair.original), context);
            ReadFields(pair.type->fields, pair.type->cast(*pair.copy), fields, context);
        }

        World::Batch batch(world);
        // The root must leave the holder before the holder is destroyed, or it would go with it.
        // The batch spans both steps and ends when the function returns.
        root.GetTransform().SetParent(parent, /*keepWorld*/ false);
        world.DestroyImmediate(holder);
        return root;
    } catch (...) {
        if (SceneObject* left = holderRef.Get())
            world.DestroyImmediate(*left);
        throw;
    }
}

SceneObject& Instantiate(const Template& original, Transform* parent) {
    if (original.IsPrefab())
        return InstantiatePrefab(original.PrefabPath(), parent);
    if (SceneObject* object = original.LiveObject())
        return Instantiate(*object, parent);
    throw InvalidOperationError("Instantiate: the template is empty (no prefab and no live object)");
}

}  // namespace Engine
