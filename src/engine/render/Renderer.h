#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/render/UiDrawList.h"

namespace Engine {

class MeshRenderer;
class DirectionalLight;
class Camera;
class Mesh;
struct QualityLevel;

/// One copy of a mesh drawn for a component that draws many of them: world matrix and colour
/// (alpha below 1 draws it in the sorted transparent pass).
struct DrawInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

/// A component that hands the renderer copies of one shared mesh each frame (a particle emitter).
/// Registered while enabled; its instances cast no shadows.
class InstanceSource {
public:
    virtual ~InstanceSource() = default;
    /// The mesh every instance draws.
    virtual const std::shared_ptr<const Mesh>& InstanceMesh() const = 0;
    /// This frame's instances; the span stays valid until the source next changes them.
    virtual std::span<const DrawInstance> Instances() const = 0;
    /// 0: the instances are lit like any surface; 1: unlit, in their own colour (a glow).
    virtual float Emission() const { return 0.0f; }
};

/// What the last drawn frame submitted.
struct RenderStats {
    /// Instanced draw calls of the 3D scene (shadow pass included).
    std::int32_t drawCalls = 0;
    /// Opaque and transparent objects drawn.
    std::int32_t opaqueObjects = 0;
    std::int32_t transparentObjects = 0;
    /// UI shapes and text blocks drawn.
    std::int32_t uiQuads = 0;
    std::int32_t uiTexts = 0;
};

/// Draws the world with OpenGL 3.3 core (or GLES 3.0): the main camera's sky gradient, a shadow
/// map from the directional light (soft, filtered), the opaque objects instanced by mesh, the
/// transparent ones back to front, then the UI draw list on top.
///
/// Without graphics (the headless platform) it only keeps its bookkeeping: nothing is drawn and
/// the UI list is dropped each frame. It runs after every other system's Render, so a UI system
/// fills UiList() in its own Render and sees it drawn the same frame; the list is cleared when the
/// next frame begins (so tests can read what a frame produced).
class Renderer : public WorldSystem {
public:
    /// Runs last among the systems' Render hooks.
    static constexpr std::int32_t Order = 1000;
    /// Samples per pixel of the 3D scene at the quality levels with multisampling (fewer where the
    /// driver allows fewer).
    static constexpr int SceneSamples = 4;
    /// Default font file (DejaVu Sans from fonts-dejavu-core); $BOLTFALL_FONT overrides it.
    static constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    /// The font inside the content folder, tried before DefaultFontPath.
    static constexpr const char* ContentFontPath = "fonts/DejaVuSans.ttf";

    explicit Renderer(World& world);
    ~Renderer() override;

    /// The renderer of the current world, made on first use.
    static Renderer& Get();

    /// The UI shapes and texts to draw over this frame's scene (pixels, origin bottom-left).
    UiDrawList& UiList() { return _uiList; }
    /// Appends `list`'s items to this frame's UI list (a UI system hands over its list this way).
    void SubmitUi(const UiDrawList& list) {
        _uiList.items.insert(_uiList.items.end(), list.items.begin(), list.items.end());
    }

    /// The font every UI text uses: SetFontPath, else $BOLTFALL_FONT, else ContentFontPath in the
    /// content root when it is there, else DefaultFontPath.
    static std::filesystem::path FontPath();
    static void SetFontPath(std::filesystem::path path);

    /// Pixels of the shadow map's side (applies from the next frame).
    void SetShadowMapSize(std::int32_t pixels) { _shadowMapSize = pixels; }
    std::int32_t ShadowMapSize() const { return _shadowMapSize; }

    /// Only objects within this distance of the camera (world units) size the shadow map.
    void SetShadowDistance(float distance) { _shadowDistance = distance; }
    float ShadowDistance() const { return _shadowDistance; }
    /// Distance fog towards the sky's horizon colour: none before `start`, full at `end` (world units).
    void SetFog(float start, float end) {
        _fogStart = start;
        _fogEnd = end;
    }

    /// Whether this renderer draws (a GL context is there and could be set up).
    bool Active() const { return _gl != nullptr; }
    const RenderStats& LastStats() const { return _stats; }
    /// Renderers currently enabled, in registration order.
    const std::vector<MeshRenderer*>& Renderers() const { return _renderers; }

    // MeshRenderer's OnEnable / OnDisable.
    void Register(MeshRenderer& renderer);
    void Unregister(MeshRenderer& renderer);
    // InstanceSource components' OnEnable / OnDisable.
    void Register(InstanceSource& source);
    void Unregister(InstanceSource& source);
    // DirectionalLight's OnEnable / OnDisable.
    void Register(DirectionalLight& light);
    void Unregister(DirectionalLight& light);
    /// The light the scene is lit by: the enabled DirectionalLight (the first in query order when
    /// several are), or nullptr for the defaults.
    const DirectionalLight* Sun() const;

    /// Draws the scene as the given camera sees it (Render uses the main camera): clear, upload,
    /// shadow, sky, opaque, transparent and UI passes in that order.
    void DrawFrame(const Camera* camera);
    /// The CPU half of a frame, without GL: transforms gathered, opaque objects batched by mesh,
    /// transparent ones sorted back to front, the instance data laid out for one upload. DrawFrame
    /// runs it; benchmarks time it alone. Fills the object counts of LastStats().
    void BuildFrame(const Camera& camera);

    void BeginFrame() override;
    void Render() override;
    std::int32_t SystemOrder() const override { return Order; }

private:
    struct Gl;
    struct Frame;
    struct PassView;

    // The passes of DrawFrame; each sets the GL state it needs.
    void ClearPass(int width, int height);
    void UploadPass();
    void ShadowPass(PassView& view);  // decides whether there are shadows and sets their matrix
    void SkyPass(const PassView& view);
    void OpaquePass(const PassView& view);
    void TransparentPass();
    void UiPass(int width, int height);
    // Where the scene passes draw: the window, an off-screen target of the quality's fraction of
    // the window's pixels, or a multisampled one of the window's size.
    enum class SceneTarget { Window, Scaled, Multisampled };
    // Binds and clears the target the quality asks for (the window when that target cannot be
    // made); the off-screen ones are copied to the window by PresentSceneTarget.
    SceneTarget BeginSceneTarget(int width, int height, const QualityLevel& quality);
    void PresentSceneTarget(SceneTarget target, int width, int height);

    World& _world;
    std::vector<MeshRenderer*> _renderers;
    std::vector<InstanceSource*> _sources;
    std::vector<DirectionalLight*> _lights;
    UiDrawList _uiList;
    RenderStats _stats;
    std::int32_t _shadowMapSize = 2048;
    float _shadowDistance = 60.0f;
    float _fogStart = 45.0f;
    float _fogEnd = 140.0f;
    std::unique_ptr<Frame> _frame;
    std::unique_ptr<Gl> _gl;
    bool _glFailed = false;
};

}  // namespace Engine
