#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/input/Finger.h"
#include "engine/render/Camera.h"
#include "game/interaction/ICameraStatMediator.h"
#include "game/interaction/TouchController.h"
#include "game/panels/IUnscrewProgressView.h"
#include "game/structures/Connector.h"

namespace Game::Interaction {

/// Unscrewing by drag: a finger put on a connected screw connector grabs it; every held frame the
/// straight-line screen distance from where the finger touched, over DragDistance, is the unscrew
/// amount that drives the bolts, and at 1 the connector comes apart. Lifting the finger earlier lets
/// the bolts slide back. While a connector is held the progress ring floats where the connector was
/// when it was grabbed, and the orbit camera stays still.
///
/// The grab is decided by where the finger went down (PickConnector): a connector is hit when the
/// point lies within its hit circle on the screen, a disc of HitCircleReferenceDiameter around the
/// connector's screen point that is larger than the drawn bolt, so a finger need not cover the bolt
/// exactly; of several such, the nearest to the camera wins. Only a connector that no part or
/// stone hides from the camera counts. When no hit circle holds the point, the ray under the
/// finger still picks a connector collider it meets first. The hold belongs to that finger: while
/// it holds, other fingers neither drive, grab nor release anything. A finger that goes down while
/// the instruction card shows is not held back by the card it closes.
///
/// States: idle (nothing held; the camera is free), holding (a connected connector held) and
/// finished (the held connector came apart); both holding and finished block the camera until
/// the finger lifts.
class ConnectorTouchController : public TouchController, public ICameraStatMediator {
public:
    /// How far the pick ray reaches from the camera, world units.
    static constexpr float RayDistance = 100.0f;
    /// Layer of connector colliders.
    static constexpr std::string_view ConnectorLayerName = "Connector";
    /// Layer of structure parts, which hide the connectors behind them.
    static constexpr std::string_view StructurePartLayerName = "StructurePart";
    /// Layer of the ground and of stone scenery, which hide the connectors behind them too.
    static constexpr std::string_view GroundLayerName = "Ground";
    /// Tag of a collider that belongs to a connector.
    static constexpr std::string_view ConnectorTagName = "Connector";
    /// Screen pixels of drag for a full unscrew.
    static constexpr float DragDistance = 100.0f;
    /// Diameter of a connector's hit circle on the 1080 x 1920 reference screen, pixels; it scales with
    /// the screen as the canvas does (the smaller of the width and height ratios), so it is 48 pixels
    /// across at 540 x 960.
    static constexpr float HitCircleReferenceDiameter = 96.0f;
    /// How far in front of a connector's centre a part may be hit by the sight line from the camera
    /// and still leave the connector in view, world units: the face it is bolted to.
    static constexpr float SightTolerance = 0.3f;
    /// Farthest a held finger can be from where it went down, screen pixels (beyond any screen):
    /// a frame that reports more, or a position that is not finite, is passed over.
    static constexpr float MaxDragDistance = 10000.0f;

    /// True from a successful grab until the next finger-up.
    bool IsPointingOnConnector() const { return _isPointingOnConnector; }
    /// The connector found under the last finger-down (nullptr once forgotten or destroyed).
    Game::Structures::Connector* HeldConnector() const { return _connector.Get(); }
    /// True while a finger holds a connector, whether or not it has come apart yet.
    bool ShouldBlockCameraControls() override { return _isPointingOnConnector; }

    /// Radius of the hit circle on a screen of `screenSize` pixels.
    static float HitCircleRadius(glm::vec2 screenSize);
    /// Whether `connector` can be seen from `camera`: the sight line to its centre meets no part or
    /// stone more than SightTolerance before it.
    static bool IsInSight(const Engine::Camera& camera, const Game::Structures::Connector& connector);
    /// The screw connector a finger going down at `pixel` grabs, or nullptr: the connected, visible one
    /// nearest to the camera whose hit circle holds the point, else the one whose collider the ray
    /// through the point meets first. The autoplayer asks the same question.
    static Game::Structures::Connector* PickConnector(Engine::World& world, const Engine::Camera& camera,
                                                      glm::vec2 pixel);

protected:
    /// Picks the connector under the finger's touch-down point and grabs it unless something vetoes
    /// it; ignored while another finger holds a connector.
    void OnFingerDown(const Engine::Finger& finger) override;
    /// Drops the held connector (its bolts slide back) and closes the ring, when the finger is the
    /// holding one (or nothing is held); plays the lift cue for every finger.
    void OnFingerUp(const Engine::Finger& finger) override;
    /// Drives the held connector with the holding finger's dragged distance.
    void OnFingerSet(const Engine::Finger& finger) override;

private:
    // The screw connector the finger's touch-down point picks, or nullptr.
    Game::Structures::Connector* GetConnectorUnderTouch(const Engine::Finger& finger);
    // The screw connector whose collider the ray meets first (parts in front hide it), or nullptr.
    static Game::Structures::Connector* RayPick(const Engine::WorldRay& ray);
    void ForgetConnector();
    void OnConnectorExploded(Game::Structures::ConnectorBase& connector);

    bool _isPointingOnConnector = false;
    Engine::Ref<Game::Structures::Connector> _connector;
    // The amount of the last driven frame of the current hold (0 at each grab).
    float _lastDrag = 0.0f;
    // Index of the finger that made the current hold.
    std::int32_t _fingerIndex = -1;
    // Fetched from the panel manager at the first grab, then kept.
    Engine::Ref<Game::Panels::IUnscrewProgressView> unscrewProgressPanel;
};

}  // namespace Game::Interaction
