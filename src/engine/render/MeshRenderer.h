#pragma once

#include <memory>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

class FieldContext;
template <typename Owner>
class FieldList;
template <typename T, typename>
struct FieldCodec;

/// Draws one primitive mesh with a colour material at its object's transform.
/// Scene fields: "mesh" ("Box", "Cylinder", "Sphere", "Capsule", "Plane" or the kind's number),
/// "color" (#RRGGBB, #RRGGBBAA or four numbers; its alpha is the renderer's alpha),
/// "castShadows" (false for grounds and other large receivers, keeps the shadow map tight),
/// "emission" (0..1: how far it glows in its own colour instead of being lit, for highlights).
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;

    /// Which primitive is drawn.
    MeshKind Kind() const { return _mesh; }
    void SetKind(MeshKind kind);
    /// The mesh drawn: the shared primitive of the current kind, or this renderer's own copy once
    /// OwnMesh made one.
    const std::shared_ptr<const Mesh>& GetMesh() const;
    /// Draws `mesh` instead of the kind's primitive (shared: the renderer never edits it) until
    /// SetKind is called; an empty pointer goes back to the primitive.
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    /// This renderer's own copy of its mesh, made on first use, for vertices rewritten at run time
    /// (other renderers of the same kind keep the shared one). SetKind drops the copy.
    Mesh& OwnMesh();
    /// Whether the renderer draws a copy of its own rather than the shared primitive.
    bool HasOwnMesh() const { return _ownMesh != nullptr; }

    /// The material this renderer draws with; it may be shared with other renderers.
    const std::shared_ptr<Material>& SharedMaterial() const;
    /// Makes this renderer draw with `material` (shared: later changes through it show on every user).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own material: a copy is made first when another renderer shares it.
    Material& OwnMaterial();

    /// Colour with alpha, 0..1.
    glm::vec4 Color() const { return SharedMaterial()->color; }
    /// Sets the colour on this renderer's own material (the shared one stays as it was).
    void SetColor(const glm::vec4& color);
    /// Alpha 0..1 (1 opaque); below 1 the object is drawn in the sorted transparent pass.
    float Alpha() const { return Color().w; }
    /// Sets alpha on this renderer's own material copy.
    void SetAlpha(float alpha);

    /// Whether the object darkens what lies behind it from the light.
    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool cast) { _castShadows = cast; }

    /// Position of this renderer in the renderer's registry (internal bookkeeping).
    std::size_t RegistryIndex() const { return _registryIndex; }
    void SetRegistryIndex(std::size_t index) { _registryIndex = index; }

    static void Describe(FieldList<MeshRenderer>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    MeshKind _mesh = MeshKind::Box;
    // The authored colour; kept equal to the material's so copies of a live object keep it.
    glm::vec4 _color{0.8f, 0.8f, 0.8f, 1.0f};
    bool _castShadows = true;
    float _emission = 0.0f;
    mutable std::shared_ptr<const Mesh> _meshData;
    std::shared_ptr<Mesh> _ownMesh;  // the same object as _meshData when set
    mutable std::shared_ptr<Material> _material;
    std::size_t _registryIndex = static_cast<std::size_t>(-1);
};

/// Mesh kinds in scene files are names ("Box") or their numbers.
template <>
struct FieldCodec<MeshKind, void> {
    static void Read(const nlohmann::json& value, MeshKind& out, FieldContext& context);
    static nlohmann::json Write(MeshKind value, FieldContext& context);
};

}  // namespace Engine
