#pragma once

// Plays a loaded level the way a person does, through the real touch system: it looks for a
// counted screw connector that a finger's ray reaches from the current view, puts a finger on it
// and drags it 120 pixels; when no remaining connector can be reached it swipes on open ground to
// orbit the view and looks again. What it did is kept for the failure messages.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "game/interaction/ConnectorTouchController.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"

namespace Game::Levels::Testing {

/// The order in which the player picks among the connectors it can reach.
enum class PickOrder {
    /// The reachable connector listed first by the structure.
    ListOrder,
    /// The reachable connector listed last.
    ReverseListOrder,
    /// The reachable connector nearest the top of the screen.
    TopFirst,
    /// The reachable connector nearest the bottom of the screen.
    BottomFirst,
};

class LevelPlayer {
public:
    /// Screen pixels a finger drags a connector: a little past the full unscrew distance.
    static constexpr float DragPixels = 120.0f;
    /// Frames the drag takes.
    static constexpr int DragFrames = 12;
    /// Seconds of game time the player waits after each unscrew, watching parts fall.
    static constexpr float WatchSeconds = 0.6f;
    /// Screen pixels kept clear along every edge: a finger does not press at the very rim.
    static constexpr float EdgeMargin = 40.0f;
    /// Orbit swipes allowed in a row without finding a reachable connector.
    static constexpr int OrbitsWithoutProgress = 12;

    /// Runs one frame of 1/60 s of the world the level is loaded in.
    using StepFrame = std::function<void()>;

    /// `loadFrame` is Engine::Time::FrameCount() right after the level scene loaded: the recorded
    /// touch script counts its frames from there, as the executable's --script does.
    LevelPlayer(StepFrame step, PickOrder order, std::int64_t loadFrame)
        : _step(std::move(step)), _order(order), _loadFrame(loadFrame) {}
    LevelPlayer(Engine::Testing::TestWorld& world, PickOrder order, std::int64_t loadFrame)
        : LevelPlayer([&world] { world.Step(); }, order, loadFrame) {}

    /// Runs `seconds` of game time at 60 frames per second.
    void Wait(float seconds) {
        for (int frame = 0; frame < static_cast<int>(std::ceil(seconds * 60.0f)); ++frame)
            _step();
    }

    /// Listed screw connectors still connected, in the structure's order.
    std::vector<Structures::Connector*> Remaining() const {
        std::vector<Structures::Connector*> remaining;
        for (const auto& entry : Structures::Structure::I().Connectors()) {
            if (Structures::Connector* connector = entry.Get(); connector && connector->IsConnected())
                remaining.push_back(connector);
        }
        return remaining;
    }

    /// A screen point where a finger going down grabs `connector` (the unscrew controller's own
    /// pick), or nothing when the connector is hidden, off the screen or under a nearer one's hit
    /// circle. Points on the connector's face are tried besides its centre, as an eye would pick
    /// the visible edge.
    std::optional<glm::vec2> GrabPoint(const Structures::Connector& connector) const {
        const Engine::Camera* camera = Engine::Camera::Main();
        if (!camera)
            return std::nullopt;
        const glm::vec2 screen = camera->ScreenSize();
        const Engine::Transform& transform = connector.GetTransform();
        const glm::vec3 offsets[] = {{0, 0, 0},      {0.12f, 0, 0}, {-0.12f, 0, 0}, {0, 0.12f, 0},
                                     {0, -0.12f, 0}, {0, 0, 0.12f}, {0, 0, -0.12f}};
        for (const glm::vec3& offset : offsets) {
            const glm::vec3 projected = camera->WorldToScreenPoint(transform.Position() + offset);
            const glm::vec2 point(projected);
            if (projected.z <= 0.0f || point.x < EdgeMargin || point.y < EdgeMargin ||
                point.x > screen.x - EdgeMargin || point.y > screen.y - EdgeMargin)
                continue;
            // The unscrew controller's own pick for a finger going down there.
            if (Interaction::ConnectorTouchController::PickConnector(Engine::World::Current(), *camera,
                                                                     point) == &connector)
                return point;
        }
        return std::nullopt;
    }

    /// Puts a finger on `point`, drags it `DragPixels` away over `DragFrames` frames (towards the
    /// middle of the screen), lifts it and watches for `WatchSeconds`.
    void Drag(glm::vec2 point) {
        const glm::vec2 screen = Engine::Camera::Main()->ScreenSize();
        const glm::vec2 direction(0.0f, point.y > screen.y * 0.5f ? -1.0f : 1.0f);
        Fingers().Down(0, point);
        _step();
        for (int frame = 1; frame <= DragFrames; ++frame) {
            Fingers().Move(0, point + direction * (DragPixels * static_cast<float>(frame) / DragFrames));
            _step();
        }
        Fingers().Up(0);
        _step();
        Wait(WatchSeconds);
    }

    /// Swipes sideways on a spot that holds no connector and lets the view glide to a stop.
    /// Returns false when no free spot was found.
    bool Orbit() {
        const Engine::Camera* camera = Engine::Camera::Main();
        const glm::vec2 screen = camera->ScreenSize();
        const Engine::LayerMask connectors =
            Engine::LayerMask::FromNames({Interaction::ConnectorTouchController::ConnectorLayerName});
        for (float height : {0.08f, 0.92f, 0.2f, 0.8f}) {
            // Mostly sideways swipes that turn the view around the structure; every third one
            // swipes down to look from higher up, or up again.
            const bool tilt = orbits % 3 == 2;
            const float tiltSign = orbits % 6 == 2 ? -1.0f : 1.0f;
            const glm::vec2 start(screen.x * 0.2f, screen.y * (tilt ? 0.5f + 0.4f * height : height));
            const Engine::WorldRay ray = camera->ScreenPointToRay(start);
            Engine::RaycastHit hit;
            if (Engine::Physics::Raycast(ray.origin, ray.direction, hit,
                                         Interaction::ConnectorTouchController::RayDistance, connectors) ||
                Interaction::ConnectorTouchController::PickConnector(Engine::World::Current(), *camera,
                                                                     start))
                continue;
            Fingers().Down(0, start);
            _step();
            for (int frame = 1; frame <= SwipeFrames; ++frame) {
                const glm::vec2 step =
                    tilt ? glm::vec2(0.0f, tiltSign * SwipeStepPixels) : glm::vec2(SwipeStepPixels, 0.0f);
                Fingers().Move(0, start + step * static_cast<float>(frame));
                _step();
            }
            Fingers().Up(0);
            _step();
            Wait(2.0f);  // the glide
            ++orbits;
            return true;
        }
        return false;
    }

    /// Unscrews every counted connector it can reach, orbiting when none is in reach. Returns the
    /// names of the connectors left connected (empty when all came apart).
    std::vector<std::string> UnscrewAll() {
        int orbitsInARow = 0;
        // Each drag either unscrews a connector or counts as a miss; both are bounded.
        for (int attempt = 0; attempt < 400; ++attempt) {
            const std::vector<Structures::Connector*> remaining = Remaining();
            if (remaining.empty())
                break;
            struct Candidate {
                Structures::Connector* connector;
                glm::vec2 point;
                std::size_t listIndex;
            };
            std::vector<Candidate> reachable;
            for (std::size_t i = 0; i < remaining.size(); ++i) {
                if (std::optional<glm::vec2> point = GrabPoint(*remaining[i]))
                    reachable.push_back({remaining[i], *point, i});
            }
            if (reachable.empty()) {
                if (orbitsInARow++ >= OrbitsWithoutProgress || !Orbit())
                    break;
                continue;
            }
            orbitsInARow = 0;
            const auto pick = [&]() -> const Candidate& {
                switch (_order) {
                    case PickOrder::ListOrder:
                        return reachable.front();
                    case PickOrder::ReverseListOrder:
                        return reachable.back();
                    case PickOrder::TopFirst:
                        return *std::max_element(
                            reachable.begin(), reachable.end(),
                            [](const auto& a, const auto& b) { return a.point.y < b.point.y; });
                    case PickOrder::BottomFirst:
                        break;
                }
                return *std::min_element(reachable.begin(), reachable.end(),
                                         [](const auto& a, const auto& b) { return a.point.y < b.point.y; });
            };
            const Candidate& chosen = pick();
            const std::string name = chosen.connector->Owner().Name();
            Structures::Connector* connector = chosen.connector;
            Drag(chosen.point);
            if (connector->IsConnected()) {
                ++misses;
                log += "missed " + name + "; ";
            } else {
                unscrewed.push_back(name);
            }
        }
        std::vector<std::string> left;
        for (Structures::Connector* connector : Remaining())
            left.push_back(connector->Owner().Path());
        return left;
    }

    /// Names of the connectors unscrewed, in order.
    std::vector<std::string> unscrewed;
    /// Swipes made to orbit the view.
    int orbits = 0;
    /// Drags that left their connector connected.
    int misses = 0;
    /// What went wrong on the way, for failure messages.
    std::string log;
    /// Every finger event made, as the lines of a touch script (JSON lines, see README).
    std::string script;

private:
    static constexpr int SwipeFrames = 4;
    static constexpr float SwipeStepPixels = 20.0f;

    /// Passes finger events on to the simulated touch backend and writes them down.
    struct Recorder {
        LevelPlayer& player;
        void Record(const char* action, glm::vec2 point) {
            player.script += "{\"frame\": " + std::to_string(Engine::Time::FrameCount() - player._loadFrame) +
                             ", \"finger\": 0, \"action\": \"" + action + "\"";
            if (std::string(action) != "up")
                player.script +=
                    ", \"x\": " + std::to_string(point.x) + ", \"y\": " + std::to_string(point.y);
            player.script += "}\n";
        }
        void Down(int, glm::vec2 point) {
            Record("down", point);
            Engine::Touch::Get().Simulated().Down(0, point);
        }
        void Move(int, glm::vec2 point) {
            Record("move", point);
            Engine::Touch::Get().Simulated().Move(0, point);
        }
        void Up(int) {
            Record("up", {});
            Engine::Touch::Get().Simulated().Up(0);
        }
    };
    Recorder Fingers() { return Recorder{*this}; }

    StepFrame _step;
    PickOrder _order;
    std::int64_t _loadFrame;
};

}  // namespace Game::Levels::Testing
