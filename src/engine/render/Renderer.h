#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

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
struct PixelBox;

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

/// The passes of a frame, in drawing order: the shadow map, the sky gradient, the opaque and the
/// transparent objects, the multisample resolve, the copy of the off-screen scene to the window,
/// and the UI.
enum class RenderPass : std::int32_t { Shadow = 0, Sky, Opaque, Transparent, Resolve, Present, Ui };
inline constexpr std::size_t RenderPassCount = 7;
/// The pass's name in reports ("shadow", "sky", ...).
const char* RenderPassName(RenderPass pass);

/// What one pass of a frame cost.
struct PassStats {
    /// Draw calls submitted.
    std::int64_t drawCalls = 0;
    /// Triangles submitted (instances × triangles per mesh; a full-screen pass draws one).
    std::int64_t triangles = 0;
    /// Pixels of the target the pass drew into (its viewport's area, once per draw of the pass):
    /// what a GPU shades at most. A pass not drawn counts none.
    std::int64_t pixels = 0;
    /// Milliseconds of the calling thread's clock spent in the pass (submission; with
    /// Renderer::SetFinishPasses also the GPU's work, which a software renderer does on the CPU).
    double cpuMilliseconds = 0.0;

    PassStats& operator+=(const PassStats& other) {
        drawCalls += other.drawCalls;
        triangles += other.triangles;
        pixels += other.pixels;
        cpuMilliseconds += other.cpuMilliseconds;
        return *this;
    }
};

/// What a frame submitted.
struct RenderStats {
    /// Instanced draw calls of the 3D scene (shadow pass included).
    std::int32_t drawCalls = 0;
    /// Opaque and transparent objects drawn.
    std::int32_t opaqueObjects = 0;
    std::int32_t transparentObjects = 0;
    /// UI shapes and text blocks drawn.
    std::int32_t uiQuads = 0;
    std::int32_t uiTexts = 0;
    /// Whether the frame drew anything. False when neither the 3D view nor the UI changed since
    /// the last drawn frame: the window still shows that one and needs no present.
    bool drawn = false;
    /// Whether the 3D passes ran (false: nothing 3D changed and the kept picture of the scene was
    /// used, an opaque full-screen UI item hid the view, or there is no camera).
    bool sceneDrawn = false;
    /// Whether an opaque full-screen UI item hid the 3D view (nothing under it was drawn).
    bool sceneCovered = false;
    /// Whether the shadow map was rendered again (false: no shadows, or nothing that casts one
    /// and not the light moved since it was last rendered).
    bool shadowMapDrawn = false;
    /// The cost of each pass, indexed by RenderPass.
    std::array<PassStats, RenderPassCount> passes{};

    const PassStats& Pass(RenderPass pass) const { return passes[static_cast<std::size_t>(pass)]; }
    PassStats& Pass(RenderPass pass) { return passes[static_cast<std::size_t>(pass)]; }
};

/// Sums over the frames a renderer was asked to draw with GL (the run report's figures).
struct RenderTotals {
    /// Frames Render ran with a GL context.
    std::int64_t frames = 0;
    /// Of those, the frames that drew something, that drew the 3D passes, that were hidden under
    /// an opaque full-screen UI item, and that rendered the shadow map.
    std::int64_t framesDrawn = 0;
    std::int64_t scenesDrawn = 0;
    std::int64_t scenesCovered = 0;
    std::int64_t shadowMapsDrawn = 0;
    /// Per pass, summed over the frames.
    std::array<PassStats, RenderPassCount> passes{};
};

/// Draws the world with OpenGL 3.3 core (or GLES 3.0): the main camera's sky gradient, a shadow
/// map from the directional light (soft, filtered), the opaque objects instanced by mesh, the
/// transparent ones back to front, then the UI draw list on top.
///
/// A frame costs what it shows. The 3D passes are skipped while an opaque full-screen UI item
/// covers the view (the first frame it fades they run again); a frame whose 3D scene (every
/// instance, mesh revision, the camera, light, fog and quality) and UI list match the last drawn
/// frame draws nothing and needs no present (FrameDrawn); a frame whose UI alone changed copies the
/// kept picture of the scene again under the new UI; and the shadow map is rendered again only when
/// a caster, the light or the shadow map's size changed since it was last rendered. Every
/// comparison is exact (bit for bit), so a reused picture is the picture a full draw would make.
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
    /// What the last frame that drew anything submitted (a frame that changed nothing leaves it).
    const RenderStats& LastStats() const { return _stats; }
    /// What the last frame did: LastStats() when it drew, else no pass and `drawn` false.
    const RenderStats& FrameStats() const { return _frameStats; }
    /// Sums of every frame drawn with GL so far.
    const RenderTotals& Totals() const { return _totals; }
    /// Whether the last frame drew something new, i.e. whether it needs to be presented.
    bool FrameDrawn() const { return _frameStats.drawn; }
    /// Makes the next frame draw every pass in full, kept pictures and all (the window system lost
    /// the shown picture, or a caller wants a fresh one).
    void Invalidate() {
        _drawn.valid = false;
        _shadowKeyValid = false;
    }
    /// Draws the last drawn frame into the window again from what was kept of it (the scene's
    /// picture and the UI list): after a frame that drew nothing, the window's back buffer may no
    /// longer hold it, and a screenshot reads it from there. Does nothing without GL or a drawn frame.
    void RestoreWindow();
    /// Waits for the GPU at the end of every pass so that PassStats::cpuMilliseconds includes its
    /// work (benchmarks; a software renderer does that work on the CPU). Off by default: it stalls.
    void SetFinishPasses(bool finish) { _finishPasses = finish; }
    /// Off: every frame draws every pass in full, covered or unchanged (what the reuse saves can
    /// then be measured against it). On by default.
    void SetReuse(bool reuse) { _reuse = reuse; }
    /// The run report's "render" figures: how many frames drew, drew the scene, were covered and
    /// rendered the shadow map, and per frame the draw calls, triangles, pixels and milliseconds of
    /// every pass; null before the first frame with GL.
    nlohmann::json ReportJson() const;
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

    struct SceneKey;
    class PassTimer;

    // The passes of DrawFrame; each sets the GL state it needs.
    void ClearPass(int width, int height);
    void UploadPass();
    // Decides whether there are shadows, sets their matrix and renders the map when a caster or the
    // light changed since the last time.
    void ShadowPass(PassView& view);
    void SkyPass(const PassView& view);
    void OpaquePass(const PassView& view);
    void TransparentPass(const PassView& view);
    void UiPass(const UiDrawList& list, int width, int height, RenderStats& stats);
    // Fills `key` with everything that decides the 3D picture: the frame just built, the view and
    // the target.
    void BuildSceneKey(SceneKey& key, const PassView& view, int target) const;
    // The boxes of scene-target pixels where `now` can differ from `before` (the old and new
    // places of every object that moved, was recoloured or reshaped, merged into a few); false when the
    // difference cannot be bounded so (another view, other draws), which asks for a full draw.
    bool ChangedPixels(const SceneKey& now, const SceneKey& before, const PassView& view,
                       std::vector<PixelBox>& boxes) const;
    // Fills _footprints with the pixels each instance of `key` can touch.
    void FootprintsOf(const SceneKey& key, const PassView& view);
    // Whether any of the uploaded instances first .. first + count can touch the box being drawn.
    bool Touches(const PassView& view, std::size_t first, std::size_t count) const;
    void AddTotals();
    // Where the scene passes draw: the window, an off-screen target of the quality's fraction of
    // the window's pixels, or a multisampled one of the window's size.
    enum class SceneTarget { Window, Scaled, Multisampled };
    // Makes the target the quality asks for (the window when that target cannot be made); the
    // off-screen ones are copied to the window by PresentSceneTarget.
    SceneTarget PrepareSceneTarget(int width, int height, const QualityLevel& quality);
    // Binds and clears it for the scene passes, all of it or (`scissor`) only the box.
    void BeginSceneTarget(SceneTarget target, const PixelBox& box, bool scissor);
    // Resolves the box of the multisampled scene into the scene texture.
    void ResolveSceneTarget(const PixelBox& box);
    // Copies the scene texture to the window.
    void PresentSceneTarget(int width, int height);

    World& _world;
    std::vector<MeshRenderer*> _renderers;
    std::vector<InstanceSource*> _sources;
    std::vector<DirectionalLight*> _lights;
    UiDrawList _uiList;
    RenderStats _stats;
    RenderStats _frameStats;
    std::int32_t _shadowMapSize = 2048;
    float _shadowDistance = 60.0f;
    float _fogStart = 45.0f;
    float _fogEnd = 140.0f;
    std::unique_ptr<Frame> _frame;
    std::unique_ptr<Gl> _gl;
    bool _glFailed = false;
    bool _finishPasses = false;
    bool _reuse = true;
    RenderTotals _totals;
    // What the last drawn frame showed, to tell whether the next one shows anything new.
    struct Drawn {
        bool valid = false;
        int width = 0, height = 0;
        bool scene = false;             // the window shows the scene texture under the UI
        std::unique_ptr<SceneKey> key;  // what that texture holds (kept while the scene is covered)
        UiDrawList ui;                  // the items drawn (from the opaque cover on)
    } _drawn;
    std::unique_ptr<SceneKey> _nextKey;  // this frame's, swapped into _drawn.key when drawn
    // What the shadow map holds: the casters' instances and meshes and the light's matrix.
    struct ShadowKey;
    std::unique_ptr<ShadowKey> _shadowKey, _nextShadowKey;
    bool _shadowKeyValid = false;
    std::vector<PixelBox> _changedBoxes;  // this frame's, kept so a frame allocates nothing
    std::vector<PixelBox> _footprints;    // per uploaded instance, on frames drawn in boxes
};

}  // namespace Engine
