/*
 * Gives a scene object the mesh and material it is drawn with and keeps it listed with the world's
 * Renderer while enabled. Both are built lazily: the first GetMesh fetches the primitive for the
 * stored kind, and the first SharedMaterial builds a material from the stored colour and emission.
 * Edits are copy-on-write, so OwnMesh and OwnMaterial detach this renderer before anything shared
 * is changed.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace Engine {

void FieldCodec<MeshKind>::Read(const Json& value, MeshKind& out, FieldContext& context) {
    if (value.is_string()) {
        if (!ParseMeshKind(value.get<std::string>(), out)) {
            throw FieldError("", "unknown mesh \"" + value.get<std::string>() +
                                     "\" (expected Box, Cylinder, Sphere, Capsule or Plane)");
        }
        return;
    }
    // Numbers are range-checked before the cast: 4 gives Plane, while 5 or -1 throws and leaves
    // `out` untouched.
    std::int32_t raw = 0;
    FieldCodec<std::int32_t>::Read(value, raw, context);
    if (raw < 0 || raw > static_cast<std::int32_t>(MeshKind::Plane)) {
        throw FieldError("", "mesh number " + std::to_string(raw) + " is not a mesh kind (0..4)");
    }
    out = static_cast<MeshKind>(raw);
}

Json FieldCodec<MeshKind>::Write(MeshKind value, FieldContext&) {
    return std::string(MeshKindName(value));
}

void MeshRenderer::SetKind(MeshKind kind) {
    // Dropping both pointers makes the next GetMesh look the primitive up again; a leftover
    // `_meshData` would keep the old shape on screen.
    _mesh = kind;
    _meshData.reset();
    _ownMesh.reset();
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
    _ownMesh.reset();
    _meshData = std::move(mesh);
}

Mesh& MeshRenderer::OwnMesh() {
    if (!_ownMesh) {
        _ownMesh = std::make_shared<Mesh>(*GetMesh());
        // GetMesh returns `_meshData`, so it must point at the copy for edits made through
        // `_ownMesh` to be drawn.
        _meshData = _ownMesh;
    }
    return *_ownMesh;
}

const std::shared_ptr<const Mesh>& MeshRenderer::GetMesh() const {
    if (!_meshData)
        _meshData = Mesh::Primitive(_mesh);
    return _meshData;
}

const std::shared_ptr<Material>& MeshRenderer::SharedMaterial() const {
    if (!_material)
        _material = std::make_shared<Material>(Material{_color, Material{}.specular, _emission});
    return _material;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (!material)
        material = std::make_shared<Material>();
    _material = std::move(material);
    _color = _material->color;
}

Material& MeshRenderer::OwnMaterial() {
    const std::shared_ptr<Material>& shared = SharedMaterial();
    // A count of one means this renderer is the sole holder and can edit in place; anyone else
    // holding the pointer forces a copy.
    if (shared.use_count() > 1)
        _material = std::make_shared<Material>(*shared);
    return *_material;
}

void MeshRenderer::SetColor(const glm::vec4& color) {
    OwnMaterial().color = color;
    _color = color;
}

void MeshRenderer::SetAlpha(float alpha) {
    glm::vec4 color = Color();
    color.w = alpha;
    SetColor(color);
}

void MeshRenderer::OnEnable() {
    GetWorld().GetSystem<Renderer>().Register(*this);
}

void MeshRenderer::OnDisable() {
    if (auto* renderer = GetWorld().FindSystem<Renderer>())
        renderer->Unregister(*this);
}

// Only authored values are fields, so a mesh given through SetMesh or edited through OwnMesh is
// not among them.
void MeshRenderer::Describe(FieldList<MeshRenderer>& fields) {
    fields.Field("mesh", &MeshRenderer::_mesh);
    fields.Field("color", &MeshRenderer::_color);
    fields.Field("castShadows", &MeshRenderer::_castShadows);
    fields.Field("emission", &MeshRenderer::_emission);
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::MeshRenderer)
