#include "autoplay/Autoplayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "autoplay/DropStrategy.h"
#include "autoplay/EscapeStrategy.h"
#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/CurrencySaveManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/RunReport.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/LocalAdMediation.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRect.h"
#include "game/boosters/BoosterController.h"
#include "game/flow/GameController.h"
#include "game/flow/SceneController.h"
#include "game/interaction/ConnectorTouchController.h"
#include "game/interaction/DraggerTouchController.h"
#include "game/progress/LevelStars.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"
#include "ui/BoosterButtonsPanel.h"
#include "ui/BoosterRewardPanel.h"
#include "ui/LosePanel.h"
#include "ui/MainCanvas.h"
#include "ui/MapPanel.h"
#include "ui/RestartButton.h"
#include "ui/ScenarioInstructionPanel.h"
#include "ui/WinPanel.h"

namespace Game::Autoplay {
namespace {

using CoreTemplate::Scripts::GameStateEventType;
using Game::Interaction::ConnectorTouchController;
using Game::Structures::Connector;

const std::vector<std::string> NoMoves;

const char* StateName(GameStateEventType state) {
    switch (state) {
        case GameStateEventType::Menu:
            return "Menu";
        case GameStateEventType::GameplayDefault:
            return "GameplayDefault";
        case GameStateEventType::GameplaySpecial:
            return "GameplaySpecial";
        case GameStateEventType::WinGame:
            return "WinGame";
        case GameStateEventType::LoseGame:
            return "LoseGame";
        case GameStateEventType::Settings:
            return "Settings";
        case GameStateEventType::Previous:
            return "Previous";
    }
    return "Unknown";
}

bool IsGameplay(GameStateEventType state) {
    return state == GameStateEventType::GameplayDefault || state == GameStateEventType::GameplaySpecial;
}

GameStateEventType CurrentState() {
    const Game::Flow::GameController* controller = Game::Flow::GameController::Existing();
    return controller ? controller->GameState() : GameStateEventType::Menu;
}

template <typename T>
T* FindPanel(const Engine::World& world) {
    return world.FindFirst<T>(Engine::Include::Inactive);
}

bool Shown(const Engine::Component* component) {
    return component && component->Owner().ActiveInHierarchy();
}

// Whether `object` is `ancestor` or lies under it.
bool IsUnder(const Engine::SceneObject* object, const Engine::SceneObject& ancestor) {
    for (; object; object = object->Parent()) {
        if (object == &ancestor)
            return true;
    }
    return false;
}

Engine::SimulatedTouch& Fingers() {
    return Engine::Touch::Get().Simulated();
}

Engine::LayerMask PickMask() {
    return Engine::LayerMask::FromNames(
        {ConnectorTouchController::ConnectorLayerName, ConnectorTouchController::StructurePartLayerName});
}

}  // namespace

void Autoplayer::Describe(Engine::FieldList<Autoplayer>& fields) {
    fields.Field("replayWins", &Autoplayer::replayWins).Field("levelsToPlay", &Autoplayer::levelsToPlay);
}

void Autoplayer::OnEnable() {
    ReportFigures();
}

void Autoplayer::OnDisable() {
    Engine::RunReport::RemoveOwner(this);
}

void Autoplayer::ReportFigures() {
    const Engine::Ref<Autoplayer> self(this);
    Engine::RunReport::Add(
        "levels",
        [self] {
            const Autoplayer* live = self.Get();
            if (!live)
                return nlohmann::json();
            nlohmann::json levels = nlohmann::json::array();
            for (const LevelResult& result : live->_results) {
                levels.push_back({{"level", result.level},
                                  {"displayed", result.displayed},
                                  {"outcome", result.won         ? "won"
                                              : result.restarted ? "restarted"
                                                                 : "lost"},
                                  {"seconds", std::round(result.seconds * 100.0) / 100.0},
                                  {"bombsUsed", result.bombsUsed},
                                  {"stars", result.stars},
                                  {"moves", result.unscrews + result.partDrags},
                                  {"unscrews", result.unscrews},
                                  {"partDrags", result.partDrags},
                                  {"orbits", result.orbits},
                                  {"connectorsAtStart", result.connectorsAtStart},
                                  {"reachableAtStart", result.reachableAtStart}});
            }
            return levels;
        },
        this);
    // Apart from "levels", which the same seed reproduces exactly: memory figures vary run to run.
    Engine::RunReport::Add(
        "residentKilobytesByLevel",
        [self] {
            const Autoplayer* live = self.Get();
            if (!live || live->_results.empty() || live->_results.front().residentKilobytes < 0)
                return nlohmann::json();
            nlohmann::json figures = nlohmann::json::array();
            for (const LevelResult& result : live->_results)
                figures.push_back(result.residentKilobytes);
            return figures;
        },
        this);
    Engine::RunReport::Add(
        "coins",
        [] {
            using CoreTemplate::Scripts::CurrencySaveManager;
            using CoreTemplate::Scripts::ServiceLocator;
            if (!ServiceLocator::HasService<CurrencySaveManager>())
                return nlohmann::json();
            return nlohmann::json(
                ServiceLocator::GetService<CurrencySaveManager>().CurrencySaveData().Money());
        },
        this);
    Engine::RunReport::Add(
        "gameState", [] { return nlohmann::json(StateName(CurrentState())); }, this);
}

void Autoplayer::LateUpdate() {
    TrackLevel();
    if (!_steps.empty()) {
        const FingerStep step = _steps.front();
        _steps.pop_front();
        switch (step.kind) {
            case FingerStep::Kind::Down:
                Fingers().Down(FingerId, step.at);
                break;
            case FingerStep::Kind::Move:
                Fingers().Move(FingerId, step.at);
                break;
            case FingerStep::Kind::Up:
                Fingers().Up(FingerId);
                break;
            case FingerStep::Kind::Pause:
                break;
        }
        return;
    }
    Decide();
}

// Levels begin when play starts and end with the win or the loss.
void Autoplayer::TrackLevel() {
    const GameStateEventType state = CurrentState();
    const double now = Engine::Time::GameTime();
    if (!_inLevel && IsGameplay(state)) {
        _inLevel = true;
        _current = LevelResult();
        if (const Game::Flow::SceneController* loader = Game::Flow::SceneController::Existing())
            _current.level = loader->LevelToLoad();
        if (Game::UI::MainCanvas* canvas = Game::UI::MainCanvas::Existing())
            _current.displayed = canvas->LevelDisplayed();
        _levelStartTime = now;
        _lastProgressTime = now;
        _lastDetached = 0;
        _firstMove.clear();
        _orbitsInARow = 0;
        _dragsInARow = 0;
        _bombTapped = false;
    }
    if (!_inLevel)
        return;
    if (const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
        structure && structure->ConnectorsDestroyedCount != _lastDetached) {
        if (_lastDetached == 0)
            _firstMove = DropStrategy::FirstDetached();
        _lastDetached = structure->ConnectorsDestroyedCount;
        _lastProgressTime = now;
        _orbitsInARow = 0;
        _dragsInARow = 0;
    }
    const Game::Boosters::BoosterController* booster = Game::Boosters::BoosterController::Existing();
    if (_bombTapped && !(booster && booster->IsBombAiming())) {
        ++_current.bombsUsed;
        _bombTapped = false;
        _lastProgressTime = now;
    }
    if (state == GameStateEventType::WinGame || state == GameStateEventType::LoseGame) {
        _current.won = state == GameStateEventType::WinGame;
        // A replay of a lost level starts with another move.
        if (!_current.won && !_firstMove.empty())
            _lostFirstMoves[_current.level].push_back(_firstMove);
        _current.seconds = now - _levelStartTime;
        _current.residentKilobytes = Engine::RunReport::ResidentKilobytes();
        if (const auto* keeper = GetWorld().FindFirst<Game::Progress::LevelStars>(Engine::Include::Inactive))
            _current.stars = _current.won ? keeper->EarnedStars() : 0;
        _results.push_back(_current);
        _inLevel = false;
    }
}

void Autoplayer::Decide() {
    if (HandleAdvert() || HandleEnding() || HandleMenus())
        return;
    Play();
}

bool Autoplayer::HandleAdvert() {
    auto* ads = dynamic_cast<Engine::LocalAdMediation*>(Engine::AdMediation::CurrentIfMade());
    if (!ads || !ads->IsShowing())
        return false;
    _activity = "Advert";
    if (ads->CountdownRemaining() <= 0.0f)
        TapButton(ads->CloseButton());
    return true;
}

bool Autoplayer::HandleEnding() {
    const GameStateEventType state = CurrentState();
    if (state != GameStateEventType::WinGame && state != GameStateEventType::LoseGame)
        return false;
    _activity = "Ending";
    const Engine::Button* button = nullptr;
    if (state == GameStateEventType::WinGame) {
        const Game::UI::WinPanel* win = FindPanel<Game::UI::WinPanel>(GetWorld());
        if (Shown(win))
            button = replayWins ? win->ReplayButton() : win->NextButton();
    } else if (const Game::UI::LosePanel* lose = FindPanel<Game::UI::LosePanel>(GetWorld()); Shown(lose)) {
        button = lose->ReplayButton();
    }
    if (!CanPress(button)) {
        _endScreenFrames = 0;
        return true;
    }
    if (levelsToPlay > 0 && static_cast<std::int32_t>(_results.size()) >= levelsToPlay) {
        // The end screen is left to finish opening, so the run's last frame shows it.
        if (++_endScreenFrames >= EndScreenFrames && !_quitAsked && Engine::Application::HasCurrent()) {
            _quitAsked = true;
            Engine::Application::Current().Quit();
        }
        return true;
    }
    TapButton(button);
    return true;
}

bool Autoplayer::HandleMenus() {
    if (const Game::UI::ScenarioInstructionPanel* instruction =
            FindPanel<Game::UI::ScenarioInstructionPanel>(GetWorld());
        _style == AutoplayStyle::Best && instruction && instruction->IsOpen() && Shown(instruction)) {
        _activity = "Instruction";
        glm::vec2 pixel;
        if (!FindEmptyPoint(pixel))
            pixel = ScreenSize() * glm::vec2(0.5f, 0.12f);
        Tap(pixel);
        return true;
    }
    if (IsGameplay(CurrentState()))
        return false;
    _activity = "Map";
    const Game::UI::MapPanel* map = FindPanel<Game::UI::MapPanel>(GetWorld());
    if (Shown(map))
        TapButton(map->PlayLevelButton());
    return true;
}

void Autoplayer::Play() {
    const Game::UI::BoosterButtonsPanel* boosters = FindPanel<Game::UI::BoosterButtonsPanel>(GetWorld());
    if (const Game::UI::BoosterRewardPanel* reward = boosters ? boosters->RewardPanel() : nullptr;
        Shown(reward)) {
        _activity = "Reward";
        TapButton(reward->RewardButton());
        return;
    }
    // A person who sees the restart button pulse over a level that can no longer change gives up on
    // this try: it ends as restarted, and the level starts again (or the run ends after its last).
    // Even while aiming a bomb that has nothing left to hit.
    if (_style == AutoplayStyle::Random) {
        for (const Game::UI::RestartButton* restart : GetWorld().FindAll<Game::UI::RestartButton>()) {
            if (restart->IsPulsing() && Shown(restart)) {
                _activity = "Restart";
                GiveUp(*restart);
                return;
            }
        }
    }
    const Game::Boosters::BoosterController* booster = Game::Boosters::BoosterController::Existing();
    if (booster && booster->IsBombAiming()) {
        _activity = "Aiming";
        glm::vec2 pixel;
        if (FindStructurePoint(pixel)) {
            _bombTapped = true;
            Tap(pixel);
        } else if (_style == AutoplayStyle::Random) {
            // What is left lies out of view: turn the view until it shows.
            RandomOrbit();
        } else {
            _steps.push_back({FingerStep::Kind::Pause, {}});
        }
        return;
    }
    CountStartView();
    if (hintStyle) {
        PlayHint();
        return;
    }
    const double now = Engine::Time::GameTime();
    // In an escape level a walking cat means the way is open: hands off, and not stuck either.
    if (_escape.ShouldWatch()) {
        _activity = "Watch";
        _lastProgressTime = now;
        _orbitsInARow = 0;
        _steps.push_back({FingerStep::Kind::Pause, {}});
        return;
    }
    // A person takes longer to give up on finding a bolt than the best line does.
    const bool stuck = _style == AutoplayStyle::Random
                           ? now - _lastProgressTime >= RandomStuckSeconds
                           : now - _lastProgressTime >= StuckSeconds || _orbitsInARow >= OrbitsBeforeBomb;
    if (stuck && booster && boosters && Shown(boosters) && boosters->BombBooster()) {
        _activity = "Stuck";
        if (TapButton(boosters->BombBooster()->ButtonComp())) {
            // Counted again from here: a throw that does not help leads to the next one in time.
            _lastProgressTime = now;
            _orbitsInARow = 0;
        }
        return;
    }

    if (DropStrategy::ShouldWatch(static_cast<float>(now - _lastProgressTime))) {
        _activity = "Watch";
        _steps.push_back({FingerStep::Kind::Pause, {}});
        return;
    }
    if (_style == AutoplayStyle::Random) {
        PlayLikeAPerson();
        return;
    }
    glm::vec2 pixel;
    if (FindReachableConnector(pixel)) {
        _activity = "Unscrew";
        // Towards the middle of the screen, so the whole drag stays on it.
        const glm::vec2 size = ScreenSize();
        const glm::vec2 direction = pixel.y > size.y * 0.5f ? glm::vec2(0.0f, -1.0f) : glm::vec2(0.0f, 1.0f);
        Drag(pixel, pixel + direction * DragPixels, DragFrames);
        return;
    }
    if (_dragsInARow < DragsBeforeOrbit && FindBlockingPart(pixel)) {
        _activity = "Drag";
        ++_dragsInARow;
        // Sideways, away from the middle of the screen: the part leaves the connector's line of sight.
        const float side = pixel.x < ScreenSize().x * 0.5f ? -1.0f : 1.0f;
        Drag(pixel, pixel + glm::vec2(side * PartDragPixels, 0.0f), PartDragFrames);
        return;
    }
    _activity = "Orbit";
    ++_orbitsInARow;
    glm::vec2 from;
    if (!FindEmptyPoint(from))
        from = ScreenSize() * glm::vec2(0.5f, 0.15f);
    // Four orbits one way, four the other: a sweep that keeps the view near where it began.
    const float sign = (_orbitCount++ / 4) % 2 == 0 ? 1.0f : -1.0f;
    const glm::vec2 to = from + glm::vec2(sign * OrbitPixels, 0.0f);
    Drag(from, to, OrbitFrames);
}

void Autoplayer::GiveUp(const Game::UI::RestartButton& restart) {
    const Engine::Button* button = restart.Owner().GetComponent<Engine::Button>();
    if (!CanPress(button))
        return;
    _current.restarted = true;
    _current.seconds = Engine::Time::GameTime() - _levelStartTime;
    _current.residentKilobytes = Engine::RunReport::ResidentKilobytes();
    _results.push_back(_current);
    _inLevel = false;
    if (levelsToPlay > 0 && static_cast<std::int32_t>(_results.size()) >= levelsToPlay) {
        if (!_quitAsked && Engine::Application::HasCurrent()) {
            _quitAsked = true;
            Engine::Application::Current().Quit();
        }
        return;
    }
    TapButton(button);
}

void Autoplayer::SetStyle(AutoplayStyle style, std::uint32_t seed) {
    _style = style;
    hintStyle = style == AutoplayStyle::Hint;
    _random.seed(seed);
    _moveAt = -1.0;
}

float Autoplayer::Uniform(float low, float high) {
    // Drawn from the raw bits, which the standard fixes, so every platform plays the same run.
    const float unit = static_cast<float>(_random() >> 8) / static_cast<float>(1u << 24);
    return low + (high - low) * unit;
}

float Autoplayer::PixelsPerPoint() const {
    const glm::vec2 size = ScreenSize();
    return std::max(1e-3f, std::min(size.x, size.y) / 540.0f);
}

void Autoplayer::PlayLikeAPerson() {
    const double now = Engine::Time::GameTime();
    if (_moveAt < 0.0)
        _moveAt = now + Uniform(0.0f, MaxPauseSeconds);
    if (now < _moveAt) {
        _activity = "Pause";
        _steps.push_back({FingerStep::Kind::Pause, {}});
        return;
    }
    _moveAt = -1.0;
    const std::vector<glm::vec2> reachable = ReachablePixels(FingerOffsetPoints * PixelsPerPoint());
    if (reachable.empty() || Uniform(0.0f, 1.0f) < OrbitChance) {
        _activity = "Orbit";
        RandomOrbit();
        return;
    }
    _activity = "Unscrew";
    const std::size_t pick = std::min(
        reachable.size() - 1, static_cast<std::size_t>(Uniform(0.0f, static_cast<float>(reachable.size()))));
    const glm::vec2 from = reachable[pick];
    // Any direction that keeps the whole drag on the screen; towards the middle when none found.
    const float length = Uniform(MinUnscrewPixels, MaxUnscrewPixels);
    glm::vec2 to = from;
    bool placed = false;
    for (int attempt = 0; attempt < 8 && !placed; ++attempt) {
        const float angle = Uniform(0.0f, 6.2831853f);
        to = from + length * glm::vec2(std::cos(angle), std::sin(angle));
        placed = OnScreen(to);
    }
    if (!placed) {
        const glm::vec2 towards = ScreenSize() * 0.5f - from;
        to = from + length * (glm::length(towards) > 1e-3f ? glm::normalize(towards) : glm::vec2(0.0f, 1.0f));
    }
    DragAtSpeed(from, to, Uniform(MinFingerSpeed, MaxFingerSpeed));
}

void Autoplayer::RandomOrbit() {
    glm::vec2 from;
    if (!FindEmptyPoint(from))
        from = ScreenSize() * glm::vec2(0.5f, 0.15f);
    const float side = Uniform(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f;
    const glm::vec2 points(side * Uniform(MinOrbitPoints, MaxOrbitPoints), Uniform(-40.0f, 40.0f));
    DragAtSpeed(from, from + points * PixelsPerPoint(), Uniform(MinFingerSpeed, MaxFingerSpeed));
}

void Autoplayer::DragAtSpeed(glm::vec2 from, glm::vec2 to, float pointsPerSecond) {
    const float frameSeconds = Engine::Time::DeltaTime() > 0.0f ? Engine::Time::DeltaTime() : 1.0f / 60.0f;
    const float pixelsPerFrame = std::max(1e-3f, pointsPerSecond * PixelsPerPoint() * frameSeconds);
    const int frames = std::max(2, static_cast<int>(std::ceil(glm::distance(from, to) / pixelsPerFrame)));
    Drag(from, to, frames);
}

void Autoplayer::Tap(glm::vec2 at) {
    _steps.push_back({FingerStep::Kind::Down, at});
    _steps.push_back({FingerStep::Kind::Up, at});
    for (int i = 0; i < SettleFrames; ++i)
        _steps.push_back({FingerStep::Kind::Pause, at});
}

void Autoplayer::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    if (_inLevel) {
        if (_activity == "Unscrew")
            ++_current.unscrews;
        else if (_activity == "Drag")
            ++_current.partDrags;
        else
            ++_current.orbits;
    }
    // One line per gesture (shown with --verbose): what a run did can be read back.
    Engine::Log::Debug("autoplay: " + _activity + " from (" + std::to_string(static_cast<int>(from.x)) +
                       ", " + std::to_string(static_cast<int>(from.y)) + ") to (" +
                       std::to_string(static_cast<int>(to.x)) + ", " +
                       std::to_string(static_cast<int>(to.y)) + ")");
    _steps.push_back({FingerStep::Kind::Down, from});
    for (int i = 1; i <= frames; ++i)
        _steps.push_back({FingerStep::Kind::Move, glm::mix(from, to, static_cast<float>(i) / frames)});
    // One held frame at the end, so the last movement is felt before the lift.
    _steps.push_back({FingerStep::Kind::Pause, to});
    _steps.push_back({FingerStep::Kind::Up, to});
    for (int i = 0; i < SettleFrames; ++i)
        _steps.push_back({FingerStep::Kind::Pause, to});
}

bool Autoplayer::CanPress(const Engine::Button* button) const {
    if (!button || !button->Owner().ActiveInHierarchy() || !button->IsInteractable())
        return false;
    const Engine::UiRect* rect = button->Owner().GetComponent<Engine::UiRect>();
    if (!rect)
        return false;
    // Only what a finger would really press there: a loading panel or a pop-up over the button
    // takes the press instead.
    const Engine::EventSystem& ui = GetWorld().GetSystem<Engine::EventSystem>();
    return IsUnder(ui.Raycast(rect->ScreenRect().Center()), button->Owner());
}

bool Autoplayer::TapButton(const Engine::Button* button) {
    if (!CanPress(button))
        return false;
    const std::int64_t frame = Engine::Time::FrameCount();
    if (_lastButton.Get() == button && frame - _lastButtonTapFrame < RetryFrames)
        return false;
    const glm::vec2 centre = button->Owner().GetComponent<Engine::UiRect>()->ScreenRect().Center();
    _lastButtonTapFrame = frame;
    _lastButton = Engine::Ref<const Engine::Button>(button);
    Tap(centre);
    return true;
}

bool Autoplayer::OnScreen(glm::vec2 pixel) const {
    const glm::vec2 size = ScreenSize();
    const glm::vec2 margin = size * EdgeMargin;
    return pixel.x >= margin.x && pixel.y >= margin.y && pixel.x <= size.x - margin.x &&
           pixel.y <= size.y - margin.y;
}

glm::vec2 Autoplayer::ScreenSize() const {
    if (const Engine::Camera* camera = Engine::Camera::Main())
        return camera->ScreenSize();
    if (Engine::Application::HasCurrent()) {
        const Engine::Platform& platform = Engine::Application::Current().GetPlatform();
        return {static_cast<float>(platform.Width()), static_cast<float>(platform.Height())};
    }
    return {1080.0f, 1920.0f};
}

bool Autoplayer::Grabs(const Connector& connector, glm::vec2 pixel) const {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera || !OnScreen(pixel))
        return false;
    const Engine::EventSystem& ui = GetWorld().GetSystem<Engine::EventSystem>();
    if (ui.IsOverElement(pixel))
        return false;
    // The same pick the unscrew controller makes for a finger going down at this pixel.
    return ConnectorTouchController::PickConnector(GetWorld(), *camera, pixel) == &connector;
}

bool Autoplayer::FindReachableConnector(glm::vec2& pixel) const {
    const Engine::Camera* camera = Engine::Camera::Main();
    const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
    if (!camera || !structure)
        return false;
    // Presses a little off the centre too, for a connector whose middle lies under another's circle.
    const glm::vec2 offsets[] = {{0.0f, 0.0f}, {6.0f, 0.0f}, {-6.0f, 0.0f}, {0.0f, 6.0f}, {0.0f, -6.0f}};
    float nearest = std::numeric_limits<float>::infinity();
    bool found = false;
    for (const Engine::Ref<Connector>& ref : structure->Connectors()) {
        const Connector* connector = ref.Get();
        if (!connector || !connector->IsConnected() || !connector->Owner().ActiveInHierarchy())
            continue;
        const glm::vec3 screen = camera->WorldToScreenPoint(connector->GetTransform().Position());
        const auto lost = _lostFirstMoves.find(_current.level);
        const float rank =
            DropStrategy::Rank(*connector, screen.z, lost == _lostFirstMoves.end() ? NoMoves : lost->second);
        if (screen.z <= 0.0f || rank >= nearest)
            continue;
        for (glm::vec2 offset : offsets) {
            const glm::vec2 candidate = glm::vec2(screen) + offset;
            if (!Grabs(*connector, candidate))
                continue;
            nearest = rank;
            pixel = candidate;
            found = true;
            break;
        }
    }
    return found;
}

void Autoplayer::CountStartView() {
    if (!_inLevel || _current.connectorsAtStart >= 0)
        return;
    std::int32_t connected = 0;
    std::int32_t reachable = 0;
    CountReachable(connected, reachable);
    if (connected == 0)
        return;  // the structure is not up yet: counted at a later move
    _current.connectorsAtStart = connected;
    _current.reachableAtStart = reachable;
}

void Autoplayer::CountReachable(std::int32_t& connected, std::int32_t& reachable) const {
    connected = 0;
    reachable = 0;
    const Engine::Camera* camera = Engine::Camera::Main();
    const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
    if (!camera || !structure)
        return;
    const glm::vec2 offsets[] = {{0.0f, 0.0f}, {6.0f, 0.0f}, {-6.0f, 0.0f}, {0.0f, 6.0f}, {0.0f, -6.0f}};
    for (const Engine::Ref<Connector>& ref : structure->Connectors()) {
        const Connector* connector = ref.Get();
        if (!connector || !connector->IsConnected() || !connector->Owner().ActiveInHierarchy())
            continue;
        ++connected;
        const glm::vec3 screen = camera->WorldToScreenPoint(connector->GetTransform().Position());
        if (screen.z <= 0.0f)
            continue;
        reachable += std::any_of(std::begin(offsets), std::end(offsets), [&](glm::vec2 offset) {
            return Grabs(*connector, glm::vec2(screen) + offset);
        });
    }
}

std::vector<glm::vec2> Autoplayer::ReachablePixels(float offsetPixels) {
    std::vector<glm::vec2> pixels;
    const Engine::Camera* camera = Engine::Camera::Main();
    const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
    if (!camera || !structure)
        return pixels;
    for (const Engine::Ref<Connector>& ref : structure->Connectors()) {
        const Connector* connector = ref.Get();
        if (!connector || !connector->IsConnected() || !connector->Owner().ActiveInHierarchy())
            continue;
        const glm::vec3 screen = camera->WorldToScreenPoint(connector->GetTransform().Position());
        if (screen.z <= 0.0f)
            continue;
        // A finger lands near the bolt, not on its exact centre; the centre when that misses.
        const float angle = Uniform(0.0f, 6.2831853f);
        const float reach = offsetPixels * std::sqrt(Uniform(0.0f, 1.0f));
        const glm::vec2 centre(screen);
        const glm::vec2 offCentre = centre + reach * glm::vec2(std::cos(angle), std::sin(angle));
        if (Grabs(*connector, offCentre))
            pixels.push_back(offCentre);
        else if (Grabs(*connector, centre))
            pixels.push_back(centre);
    }
    return pixels;
}

bool Autoplayer::FindBlockingPart(glm::vec2& pixel) const {
    const Engine::Camera* camera = Engine::Camera::Main();
    const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
    if (!camera || !structure ||
        !Engine::World::Current().FindFirst<Game::Interaction::DraggerTouchController>())
        return false;
    const Engine::EventSystem& ui = Engine::World::Current().GetSystem<Engine::EventSystem>();
    for (const Engine::Ref<Connector>& ref : structure->Connectors()) {
        const Connector* connector = ref.Get();
        if (!connector || !connector->IsConnected() || !connector->Owner().ActiveInHierarchy())
            continue;
        const glm::vec3 screen = camera->WorldToScreenPoint(connector->GetTransform().Position());
        const glm::vec2 candidate(screen);
        if (screen.z <= 0.0f || !OnScreen(candidate) || ui.IsOverElement(candidate))
            continue;
        const Engine::WorldRay ray = Engine::Touch::Get().ScreenRay(nullptr, candidate);
        Engine::RaycastHit hit;
        if (Engine::Physics::Raycast(ray.origin, ray.direction, hit, ConnectorTouchController::RayDistance,
                                     PickMask()) &&
            hit.object && hit.object != &connector->Owner() &&
            hit.object->CompareTag(Game::Interaction::DraggerTouchController::StructurePartTag)) {
            pixel = candidate;
            return true;
        }
    }
    return false;
}

bool Autoplayer::FindEmptyPoint(glm::vec2& pixel) const {
    const Engine::EventSystem& ui = GetWorld().GetSystem<Engine::EventSystem>();
    const Engine::LayerMask mask = PickMask();
    const glm::vec2 size = ScreenSize();
    // The lower part of the screen first (mostly ground in front of the structure), then higher up.
    const float rows[] = {0.22f, 0.3f, 0.15f, 0.4f, 0.6f, 0.7f, 0.8f};
    const float columns[] = {0.5f, 0.3f, 0.7f, 0.2f, 0.8f};
    for (float row : rows) {
        for (float column : columns) {
            const glm::vec2 candidate = size * glm::vec2(column, row);
            if (ui.IsOverElement(candidate))
                continue;
            const Engine::WorldRay ray = Engine::Touch::Get().ScreenRay(nullptr, candidate);
            Engine::RaycastHit hit;
            if (Engine::Physics::Raycast(ray.origin, ray.direction, hit,
                                         ConnectorTouchController::RayDistance, mask))
                continue;
            // Nor within a connector's hit circle, where a press grabs instead of orbiting.
            if (const Engine::Camera* camera = Engine::Camera::Main();
                camera && ConnectorTouchController::PickConnector(GetWorld(), *camera, candidate))
                continue;
            pixel = candidate;
            return true;
        }
    }
    return false;
}

bool Autoplayer::FindStructurePoint(glm::vec2& pixel) const {
    const Engine::Camera* camera = Engine::Camera::Main();
    const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
    if (!camera || !structure)
        return false;
    const Engine::EventSystem& ui = GetWorld().GetSystem<Engine::EventSystem>();
    // The connector still standing that is nearest to the middle of the screen: the blast there
    // takes the most with it.
    const glm::vec2 middle = ScreenSize() * 0.5f;
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    for (const Engine::Ref<Connector>& ref : structure->Connectors()) {
        const Connector* connector = ref.Get();
        if (!connector || !connector->IsConnected())
            continue;
        const glm::vec3 screen = camera->WorldToScreenPoint(connector->GetTransform().Position());
        const glm::vec2 candidate(screen);
        if (screen.z <= 0.0f || !OnScreen(candidate) || ui.IsOverElement(candidate))
            continue;
        const float distance = glm::distance(candidate, middle);
        if (distance < best) {
            best = distance;
            pixel = candidate;
            found = true;
        }
    }
    return found;
}

}  // namespace Game::Autoplay

BOLTFALL_REGISTER_COMPONENT(Game::Autoplay::Autoplayer)
