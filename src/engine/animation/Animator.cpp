#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Application.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/ContentChecker.h"
#include "engine/scene/SceneParser.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::Animator)

void AnimationTrack::Describe(FieldList<AnimationTrack>& fields) {
    // The strings in these Describe functions are the field names used in content, so changing one
    // breaks controllers already written with it.
    fields.Field("path", &AnimationTrack::path)
        .Field("property", &AnimationTrack::property)
        .Field("x", &AnimationTrack::x)
        .Field("y", &AnimationTrack::y)
        .Field("z", &AnimationTrack::z);
}

void AnimationClip::Describe(FieldList<AnimationClip>& fields) {
    fields.Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("tracks", &AnimationClip::tracks);
}

void AnimatorParameter::Describe(FieldList<AnimatorParameter>& fields) {
    fields.Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
}

void AnimatorCondition::Describe(FieldList<AnimatorCondition>& fields) {
    fields.Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
}

void AnimatorBlendMotion::Describe(FieldList<AnimatorBlendMotion>& fields) {
    fields.Field("clip", &AnimatorBlendMotion::clip).Field("threshold", &AnimatorBlendMotion::threshold);
}

void AnimatorState::Describe(FieldList<AnimatorState>& fields) {
    fields.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed)
        .Field("blendParameter", &AnimatorState::blendParameter)
        .Field("blend", &AnimatorState::blend);
}

void AnimatorTransition::Describe(FieldList<AnimatorTransition>& fields) {
    fields.Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("duration", &AnimatorTransition::duration)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

void AnimatorController::Describe(FieldList<AnimatorController>& fields) {
    fields.Field("parameters", &AnimatorController::parameters)
        .Field("clips", &AnimatorController::clips)
        .Field("states", &AnimatorController::states)
        .Field("transitions", &AnimatorController::transitions)
        .Field("defaultState", &AnimatorController::defaultState);
}

void Animator::Describe(FieldList<Animator>& fields) {
    // A controller can be given inline or as a file; Rebind prefers the file when it can be read.
    fields.Field("controller", &Animator::controller)
        .Field("controllerFile", &Animator::controllerFile)
        .Field("speed", &Animator::speed);
}

namespace {

/// Deepest nesting a controller file may have (its own shape needs about eight levels).
constexpr int MaxControllerNesting = 64;
/// Largest controller file read (bytes).
constexpr std::uintmax_t MaxControllerBytes = 4u << 20;

enum class Property { Position, Rotation, Scale };
// Lookup uses these values as indices into its table of type names, so both must keep the same
// order.
enum class ParameterType { Float, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less };

/// One written property of one object, with its value when the animator was bound.
struct Channel {
    Ref<Transform> target;
    Property property = Property::Position;
    glm::vec3 rest{0.0f};  // position, Euler degrees or scale
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
struct Track {
    // Index into Runtime::channels. Tracks of different clips that drive the same property of the
    // same object use the same index.
    std::size_t channel = 0;
    const AnimationCurve* axes[3] = {nullptr, nullptr, nullptr};  // nullptr: the rest value
};
struct Clip {
    // In seconds, whereas state times are normalised; SampleClip converts between them.
    float length = 0.0f;
    bool loop = true;
    std::vector<Track> tracks;
};
struct Condition {
    std::size_t parameter = 0;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};
struct Motion {
    int clip = -1;
    float threshold = 0.0f;
};
struct State {
    std::string name;
    // -1 plays no clip, and the state then shows the rest pose.
    int clip = -1;
    float speed = 1.0f;
    // -1 when the name is missing or not a float; the blend then works as if the value were 0.
    int blendParameter = -1;
    std::vector<Motion> blend;  // by threshold
};
struct Transition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<Condition> conditions;
    float duration = 0.0f;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool toSelf = false;
};
// Holds both a number and a flag; the type decides which of them the setters change and the
// conditions test.
struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float value = 0.0f;
    bool flag = false;  // bools and triggers
};

/// A value for every channel: positions and scales in `vectors`, rotations in `rotations`.
struct Pose {
    // Both arrays have one entry for each channel, at the channel's index. Advance applies the
    // entry that fits the channel's property and ignores the other.
    std::vector<glm::vec3> vectors;
    std::vector<glm::quat> rotations;
};

// CurrentState and NextState return references, so their answer for "no state" must be a string
// that outlives the call.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

// Reading fields needs a context that resolves object references. For a controller file there is
// no scene to look in, so a reference ends in an error.
class NoReferences final : public FieldContext {
public:
    SceneObject* ResolveObject(const Json&, std::string& error) override {
        error = "a controller file cannot name objects";
        return nullptr;
    }
    Json ReferenceTo(const SceneObject*) override { return nullptr; }
};

}  // namespace

struct Animator::Runtime {
    // Must stay unchanged once the tracks are bound: a vector that reallocates would leave their
    // curve pointers dangling.
    AnimatorController source;  // owns the curves the tracks point at
    std::vector<Channel> channels;
    std::vector<Clip> clips;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<Parameter> parameters;
    // Index into `states`; -1 while the controller has no states, and Advance then does nothing.
    int current = -1;
    // One full cycle is 1, and the value keeps growing past it. Looping clips use its fraction,
    // while exit times can count cycles: 2.5 is halfway through the third.
    float currentTime = 0.0f;  // normalised
    // -1 unless a cross-fade is running. During a fade both this state and the current one keep
    // playing.
    int next = -1;
    float nextTime = 0.0f;
    float blendElapsed = 0.0f;  // s
    float blendDuration = 0.0f;
    // `pose` receives the final result, `other` the state being faded in, and `scratch` the second
    // clip of a blended state.
    Pose pose;
    Pose other;
    Pose scratch;
    std::vector<std::string> warned;  // unknown parameter names already reported

    int FindParameter(std::string_view name) const {
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].name == name)
                return static_cast<int>(i);
        }
        return -1;
    }
    // The first declared clip of that name (an index into source.clips, which BindClips keeps).
    int FindClip(std::string_view name) const {
        for (std::size_t i = 0; i < source.clips.size(); ++i) {
            if (source.clips[i].name == name)
                return static_cast<int>(i);
        }
        return -1;
    }
    int FindState(std::string_view name) const {
        for (std::size_t i = 0; i < states.size(); ++i) {
            if (states[i].name == name)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Sampling starts from here, so a channel that the playing clip does not animate goes back to
    // its bound value instead of keeping what the previous state left.
    void ResetPose(Pose& out) const {
        for (std::size_t i = 0; i < channels.size(); ++i) {
            out.vectors[i] = channels[i].rest;
            out.rotations[i] = channels[i].restRotation;
        }
    }

    /// The clip at normalised time `normalized` over the rest pose.
    void SampleClip(int index, float normalized, Pose& out) const {
        ResetPose(out);
        if (index < 0)
            return;
        const Clip& clip = clips[static_cast<std::size_t>(index)];
        float t = normalized;
        // Keeps the fraction: 2.25 becomes 0.25, and -0.25 becomes 0.75, so a state with negative
        // speed runs backwards through the cycle. A clip that does not loop stops at its ends
        // through the clamp below.
        if (clip.loop)
            t -= std::floor(t);
        t = std::clamp(t, 0.0f, 1.0f) * clip.length;
        // Each track starts again from the rest value, so when two tracks of one clip share a
        // channel the later one replaces the earlier.
        for (const Track& track : clip.tracks) {
            const Channel& channel = channels[track.channel];
            glm::vec3 value = channel.rest;
            // An axis without keys keeps its rest value: a clip that only moves y leaves x and z
            // alone.
            for (int axis = 0; axis < 3; ++axis) {
                if (track.axes[axis])
                    value[axis] = track.axes[axis]->Evaluate(t);
            }
            // The angles become a quaternion once all three axes are known, so Mix can slerp
            // rotations instead of blending angles.
            if (channel.property == Property::Rotation)
                out.rotations[track.channel] = Transform::FromEuler(value);
            else
                out.vectors[track.channel] = value;
        }
    }

    // A weight of 0 keeps `into` and 1 gives `with`. Both arrays are mixed for each channel; the
    // one the property does not use holds the rest value in both poses.
    static void Mix(Pose& into, const Pose& with, float weight) {
        for (std::size_t i = 0; i < into.vectors.size(); ++i) {
            into.vectors[i] = glm::mix(into.vectors[i], with.vectors[i], weight);
            into.rotations[i] = glm::slerp(into.rotations[i], with.rotations[i], weight);
        }
    }

    /// The two blended motions around the state's parameter and the weight of the second.
    void BlendPair(const State& state, int& first, int& second, float& weight) const {
        // The motions must be sorted by threshold and there must be at least one, so callers test
        // for an empty blend first.
        const float value = state.blendParameter >= 0
                                ? parameters[static_cast<std::size_t>(state.blendParameter)].value
                                : 0.0f;
        const std::vector<Motion>& motions = state.blend;
        // These defaults also cover a NaN value, which passes none of the tests below and so plays
        // the first motion alone.
        first = second = 0;
        weight = 0.0f;
        if (value <= motions.front().threshold)
            return;
        if (value >= motions.back().threshold) {
            first = second = static_cast<int>(motions.size()) - 1;
            return;
        }
        // With thresholds 0, 2 and 6 and a value of 3, the loop stops at the third motion: first
        // is 1, second is 2 and the weight is (3 - 2) / 4 = 0.25.
        for (std::size_t i = 1; i < motions.size(); ++i) {
            if (value <= motions[i].threshold) {
                first = static_cast<int>(i) - 1;
                second = static_cast<int>(i);
                const float span = motions[i].threshold - motions[i - 1].threshold;
                weight = span > 0.0f ? (value - motions[i - 1].threshold) / span : 1.0f;
                return;
            }
        }
    }

    float ClipLength(int clip) const {
        return clip >= 0 ? clips[static_cast<std::size_t>(clip)].length : 0.0f;
    }

    /// Seconds one normalised cycle of the state takes now (a blend: its clips' lengths mixed).
    float StateLength(int index) const {
        const State& state = states[static_cast<std::size_t>(index)];
        if (state.blend.empty())
            return ClipLength(state.clip);
        int first = 0;
        int second = 0;
        float weight = 0.0f;
        BlendPair(state, first, second, weight);
        // Clips of 1 s and 2 s at weight 0.25 give a cycle of 1.25 s, so the speed of the cycle
        // changes smoothly with the parameter.
        return glm::mix(ClipLength(state.blend[static_cast<std::size_t>(first)].clip),
                        ClipLength(state.blend[static_cast<std::size_t>(second)].clip), weight);
    }

    // Samples both motions of a blend at the same normalised time, so clips of different lengths
    // stay in step. `spare` is overwritten and must be a different pose from `out`.
    void SampleState(int index, float normalized, Pose& out, Pose& spare) const {
        const State& state = states[static_cast<std::size_t>(index)];
        if (state.blend.empty()) {
            SampleClip(state.clip, normalized, out);
            return;
        }
        int first = 0;
        int second = 0;
        float weight = 0.0f;
        BlendPair(state, first, second, weight);
        SampleClip(state.blend[static_cast<std::size_t>(first)].clip, normalized, out);
        if (second != first && weight > 0.0f) {
            SampleClip(state.blend[static_cast<std::size_t>(second)].clip, normalized, spare);
            Mix(out, spare, weight);
        }
    }

    // Turns seconds into cycles: half a second at speed 2 in a state of 4 s adds 0.5 * 2 / 4 =
    // 0.25.
    float Advanced(int index, float normalized, float seconds) const {
        const State& state = states[static_cast<std::size_t>(index)];
        const float length = StateLength(index);
        // Also keeps the division below away from zero. Such a state stays at its time, so an exit
        // time greater than that is not reached.
        if (length <= 1e-6f)
            return normalized;  // nothing keyed: the pose does not change with time
        return normalized + seconds * state.speed / length;
    }

    // Conditions are joined by "and". An empty list passes, which leaves the decision to the exit
    // time.
    bool Holds(const Transition& transition) const {
        for (const Condition& condition : transition.conditions) {
            const Parameter& parameter = parameters[condition.parameter];
            bool holds = false;
            switch (condition.mode) {
                case ConditionMode::If:
                    holds = parameter.flag;
                    break;
                case ConditionMode::IfNot:
                    holds = !parameter.flag;
                    break;
                case ConditionMode::Greater:
                    holds = parameter.value > condition.threshold;
                    break;
                case ConditionMode::Less:
                    holds = parameter.value < condition.threshold;
                    break;
            }
            if (!holds)
                return false;
        }
        // The exit time counts cycles of the current state, also for a transition from any state.
        return !transition.hasExitTime || currentTime >= transition.exitTime;
    }

    // Triggers named in the conditions are used up when the transition starts, whichever mode
    // tested them. Bools keep their value, and triggers that this transition does not test stay
    // set.
    void Fire(const Transition& transition) {
        for (const Condition& condition : transition.conditions) {
            Parameter& parameter = parameters[condition.parameter];
            if (parameter.type == ParameterType::Trigger)
                parameter.flag = false;
        }
        // Switches at once. A zero duration therefore never becomes a blendDuration that Advance
        // and TransitionProgress would divide by.
        if (transition.duration <= 0.0f) {
            current = transition.to;
            currentTime = 0.0f;
            next = -1;
            return;
        }
        // The current state stays current until the fade ends; the new one starts from its
        // beginning beside it.
        next = transition.to;
        nextTime = 0.0f;
        blendElapsed = 0.0f;
        blendDuration = transition.duration;
    }

    void TryTransitions() {
        // A cross-fade cannot be interrupted by another transition. A trigger set meanwhile stays
        // set and can fire once the fade is over.
        if (current < 0 || next >= 0)
            return;
        // "Any" transitions first, then the current state's own, each in the order written.
        for (int pass = 0; pass < 2; ++pass) {
            for (const Transition& transition : transitions) {
                const bool fromAny = transition.from < 0;
                if (fromAny != (pass == 0))
                    continue;
                if (!fromAny && transition.from != current)
                    continue;
                // Without this a bool that stays true would restart the state it leads to again
                // and again. A transition written from a state to itself is not held back by this
                // test.
                if (fromAny && transition.to == current && !transition.toSelf)
                    continue;
                if (Holds(transition)) {
                    Fire(transition);
                    return;
                }
            }
        }
    }
};

// Constructor and destructor are defined after Runtime because destroying the owned pointer needs
// the complete type.
Animator::Animator() = default;
Animator::~Animator() = default;

// Problems are logged and do not stop the animator: Rebind leaves out or replaces the faulty parts
// and the rest plays.
void Animator::Awake() {
    Rebind();
    for (const std::string& text : _problems)
        Log::Error("Animator '" + Owner().Path() + "': " + text);
}

void Animator::LateUpdate() {
    // Advance treats negative time as 0, so a negative `speed` here holds the animation still.
    // Playing backwards is done with the speed of a state.
    Advance(Time::DeltaTime() * speed);
}

void Animator::Rebind() {
    _problems.clear();
    auto runtime = std::make_unique<Runtime>();
    Runtime& r = *runtime;
    r.source = controller;
    if (!controllerFile.empty()) {
        if (std::optional<AnimatorController> loaded = LoadControllerFile())
            r.source = std::move(*loaded);
    }
    BindParameters(r);
    BindClips(r);
    BindStates(r);
    BindTransitions(r);
    ChooseStartState(r);
    _runtime = std::move(runtime);
    Advance(0.0f);
}

std::optional<std::string> Animator::ReadControllerText() {
    const std::filesystem::path root = Application::ContentDirectory();
    const std::filesystem::path file = root / controllerFile;
    std::error_code code;
    if (!StaysInsideContent(controllerFile) || !ResolvesInsideContent(root, file)) {
        Problem("controllerFile '" + controllerFile + "' must stay inside the content folder");
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(file, code)) {
        Problem("controllerFile '" + controllerFile + "' does not exist");
        return std::nullopt;
    }
    if (std::filesystem::file_size(file, code) > MaxControllerBytes) {
        Problem("controllerFile '" + controllerFile + "' is larger than 4 MiB");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!in) {
        Problem("controllerFile '" + controllerFile + "' is not JSON: unreadable");
        return std::nullopt;
    }
    return buffer.str();
}

std::optional<AnimatorController> Animator::LoadControllerFile() {
    const std::optional<std::string> text = ReadControllerText();
    if (!text)
        return std::nullopt;
    Json json;
    std::string error;
    if (!ParseJsonText(*text, MaxControllerNesting, json, error)) {
        Problem("controllerFile '" + controllerFile +
                "' is not JSON: " + (error.empty() ? "unreadable" : error));
        return std::nullopt;
    }
    try {
        NoReferences context;
        AnimatorController loaded;
        FieldCodec<AnimatorController>::Read(json, loaded, context);
        return loaded;
    } catch (const FieldError& fault) {
        Problem("controllerFile '" + controllerFile + "'" + (fault.path.empty() ? "" : " at " + fault.path) +
                ": " + fault.what());
        return std::nullopt;
    }
}

void Animator::Problem(std::string text) {
    _problems.push_back(std::move(text));
}

void Animator::BindParameters(Runtime& r) {
    const AnimatorController& source = r.source;
    for (const AnimatorParameter& declared : source.parameters) {
        Parameter parameter;
        parameter.name = declared.name;
        if (declared.type == "float") {
            parameter.type = ParameterType::Float;
        } else if (declared.type == "bool") {
            parameter.type = ParameterType::Bool;
        } else if (declared.type == "trigger") {
            parameter.type = ParameterType::Trigger;
        } else {
            Problem("parameter '" + declared.name + "' has an unknown type '" + declared.type +
                    "' (float, bool or trigger)");
            continue;
        }
        if (r.FindParameter(declared.name) >= 0) {
            Problem("parameter '" + declared.name + "' is declared twice");
            continue;
        }
        parameter.value = declared.defaultFloat;
        parameter.flag = parameter.type == ParameterType::Bool && declared.defaultBool;
        r.parameters.push_back(std::move(parameter));
    }
}

void Animator::BindClips(Runtime& r) {
    // Tracks are bound to channels: one per animated property of an object.
    const AnimatorController& source = r.source;
    for (const AnimationClip& declared : source.clips) {
        Clip clip;
        clip.loop = declared.loop;
        float lastKey = 0.0f;
        for (std::size_t t = 0; t < declared.tracks.size(); ++t) {
            const AnimationTrack& track = declared.tracks[t];
            const std::string where = "clip '" + declared.name + "' track " + std::to_string(t);
            Property property = Property::Position;
            if (track.property == "position") {
                property = Property::Position;
            } else if (track.property == "rotation") {
                property = Property::Rotation;
            } else if (track.property == "scale") {
                property = Property::Scale;
            } else {
                Problem(where + " animates an unknown property '" + track.property +
                        "' (position, rotation or scale)");
                continue;
            }
            Transform* target = track.path.empty() ? &GetTransform() : GetTransform().Find(track.path);
            if (!target) {
                Problem(where + " names '" + track.path + "', which is not a child of '" + Owner().Name() +
                        "'");
                continue;
            }
            std::size_t channel = r.channels.size();
            for (std::size_t c = 0; c < r.channels.size(); ++c) {
                if (r.channels[c].target.Get() == target && r.channels[c].property == property)
                    channel = c;
            }
            if (channel == r.channels.size()) {
                Channel made;
                made.target = Ref<Transform>(target);
                made.property = property;
                made.rest = property == Property::Position   ? target->LocalPosition()
                            : property == Property::Rotation ? target->LocalEulerAngles()
                                                             : target->LocalScale();
                made.restRotation = target->LocalRotation();
                r.channels.push_back(made);
            }
            Track bound;
            bound.channel = channel;
            const AnimationCurve* curves[3] = {&track.x, &track.y, &track.z};
            for (int axis = 0; axis < 3; ++axis) {
                if (!curves[axis]->Keys().empty()) {
                    bound.axes[axis] = curves[axis];
                    lastKey = std::max(lastKey, curves[axis]->Keys().back().time);
                }
            }
            clip.tracks.push_back(bound);
        }
        clip.length = declared.length > 0.0f ? declared.length : lastKey;
        if (r.FindClip(declared.name) != static_cast<int>(r.clips.size()))
            Problem("clip '" + declared.name + "' is declared twice; the first is used");
        r.clips.push_back(std::move(clip));
    }
}

void Animator::BindStates(Runtime& r) {
    const AnimatorController& source = r.source;
    auto floatParameter = [&](const std::string& name, const std::string& where) {
        const int index = r.FindParameter(name);
        if (index < 0) {
            Problem(where + " names no parameter '" + name + "'");
        } else if (r.parameters[static_cast<std::size_t>(index)].type != ParameterType::Float) {
            Problem(where + " needs a float parameter, and '" + name + "' is not one");
            return -1;
        }
        return index;
    };
    for (const AnimatorState& declared : source.states) {
        State state;
        state.name = declared.name;
        state.speed = declared.speed;
        const std::string where = "state '" + declared.name + "'";
        if (!declared.blend.empty()) {
            state.blendParameter = floatParameter(declared.blendParameter, where + " blendParameter");
            for (const AnimatorBlendMotion& motion : declared.blend) {
                const int clip = r.FindClip(motion.clip);
                if (clip < 0) {
                    Problem(where + " blends a clip '" + motion.clip + "' that does not exist");
                    continue;
                }
                state.blend.push_back({clip, motion.threshold});
            }
            std::stable_sort(state.blend.begin(), state.blend.end(),
                             [](const Motion& a, const Motion& b) { return a.threshold < b.threshold; });
        } else if (!declared.clip.empty()) {
            state.clip = r.FindClip(declared.clip);
            if (state.clip < 0)
                Problem(where + " plays a clip '" + declared.clip + "' that does not exist");
        }
        r.states.push_back(std::move(state));
    }
}

void Animator::BindTransitions(Runtime& r) {
    const AnimatorController& source = r.source;
    for (std::size_t t = 0; t < source.transitions.size(); ++t) {
        const AnimatorTransition& declared = source.transitions[t];
        const std::string where =
            "transition " + std::to_string(t) + " (" + declared.from + " to " + declared.to + ")";
        Transition transition;
        transition.from = declared.from == "Any" ? -1 : r.FindState(declared.from);
        transition.to = r.FindState(declared.to);
        transition.duration = std::max(declared.duration, 0.0f);
        transition.hasExitTime = declared.hasExitTime;
        transition.exitTime = declared.exitTime;
        transition.toSelf = declared.canTransitionToSelf;
        bool usable = true;
        if (declared.from != "Any" && transition.from < 0) {
            Problem(where + " leaves a state '" + declared.from + "' that does not exist");
            usable = false;
        }
        if (transition.to < 0) {
            Problem(where + " leads to a state '" + declared.to + "' that does not exist");
            usable = false;
        }
        for (const AnimatorCondition& declaredCondition : declared.conditions) {
            const int parameter = r.FindParameter(declaredCondition.parameter);
            if (parameter < 0) {
                Problem(where + " tests no parameter '" + declaredCondition.parameter + "'");
                usable = false;
                continue;
            }
            Condition condition;
            condition.parameter = static_cast<std::size_t>(parameter);
            condition.threshold = declaredCondition.threshold;
            const ParameterType type = r.parameters[condition.parameter].type;
            const std::string& mode = declaredCondition.mode;
            if (mode == "if" || mode == "ifNot") {
                condition.mode = mode == "if" ? ConditionMode::If : ConditionMode::IfNot;
                if (type == ParameterType::Float) {
                    Problem(where + " tests the float '" + declaredCondition.parameter + "' with '" + mode +
                            "' (use greater or less)");
                    usable = false;
                }
            } else if (mode == "greater" || mode == "less") {
                condition.mode = mode == "greater" ? ConditionMode::Greater : ConditionMode::Less;
                if (type != ParameterType::Float) {
                    Problem(where + " compares '" + declaredCondition.parameter + "', which is not a float");
                    usable = false;
                }
            } else {
                Problem(where + " has an unknown mode '" + mode + "' (if, ifNot, greater or less)");
                usable = false;
            }
            transition.conditions.push_back(condition);
        }
        if (declared.conditions.empty() && !declared.hasExitTime) {
            Problem(where + " has neither conditions nor an exit time, so it would fire at once every time");
            usable = false;
        }
        if (usable)
            r.transitions.push_back(std::move(transition));
    }
}

void Animator::ChooseStartState(Runtime& r) {
    const AnimatorController& source = r.source;
    if (!r.states.empty()) {
        r.current = source.defaultState.empty() ? 0 : r.FindState(source.defaultState);
        if (r.current < 0) {
            Problem("defaultState '" + source.defaultState + "' does not exist; starting in '" +
                    r.states[0].name + "'");
            r.current = 0;
        }
    }
    for (Pose* pose : {&r.pose, &r.other, &r.scratch}) {
        pose->vectors.resize(r.channels.size());
        pose->rotations.resize(r.channels.size());
    }
}

Animator::Playback Animator::SavePlayback() const {
    Playback playback;
    if (!_runtime)
        return playback;
    const Runtime& r = *_runtime;
    playback.current = r.current;
    playback.currentTime = r.currentTime;
    playback.next = r.next;
    playback.nextTime = r.nextTime;
    playback.blendElapsed = r.blendElapsed;
    playback.blendDuration = r.blendDuration;
    for (const Parameter& parameter : r.parameters) {
        playback.values.push_back(parameter.value);
        playback.flags.push_back(parameter.flag);
    }
    return playback;
}

void Animator::RestorePlayback(const Playback& playback) {
    if (!_runtime || playback.values.size() != _runtime->parameters.size())
        return;
    Runtime& r = *_runtime;
    const int states = static_cast<int>(r.states.size());
    if (playback.current >= states || playback.next >= states)
        return;
    r.current = playback.current;
    r.currentTime = playback.currentTime;
    r.next = playback.next;
    r.nextTime = playback.nextTime;
    r.blendElapsed = playback.blendElapsed;
    r.blendDuration = playback.blendDuration;
    for (std::size_t i = 0; i < r.parameters.size(); ++i) {
        r.parameters[i].value = playback.values[i];
        r.parameters[i].flag = playback.flags[i];
    }
}

// The order matters: times move, a finished fade hands over, transitions are tested, and sampling
// comes last, so a transition that fires now already shows in this step.
void Animator::Advance(float seconds) {
    if (!_runtime)
        return;
    Runtime& r = *_runtime;
    if (r.current < 0)
        return;
    seconds = std::max(seconds, 0.0f);
    r.currentTime = r.Advanced(r.current, r.currentTime, seconds);
    if (r.next >= 0) {
        r.nextTime = r.Advanced(r.next, r.nextTime, seconds);
        r.blendElapsed += seconds;
        // The new state takes over with the time it played during the fade, so its animation
        // continues without a jump.
        if (r.blendElapsed >= r.blendDuration) {
            r.current = r.next;
            r.currentTime = r.nextTime;
            r.next = -1;
        }
    }
    // Runs after the handover above because it does nothing during a fade; a following transition
    // can therefore start in the same step.
    r.TryTransitions();

    r.SampleState(r.current, r.currentTime, r.pose, r.scratch);
    if (r.next >= 0) {
        // `scratch` can be used again here because its content matters only inside one SampleState
        // call.
        r.SampleState(r.next, r.nextTime, r.other, r.scratch);
        // After 0.1 s of a 0.4 s fade the weight is 0.25: three quarters old state, one quarter
        // new.
        Runtime::Mix(r.pose, r.other, std::clamp(r.blendElapsed / r.blendDuration, 0.0f, 1.0f));
    }
    for (std::size_t i = 0; i < r.channels.size(); ++i) {
        Transform* target = r.channels[i].target.Get();
        // A target that no longer exists is skipped, and the other channels are still written.
        if (!target)
            continue;
        switch (r.channels[i].property) {
            case Property::Position:
                target->SetLocalPosition(r.pose.vectors[i]);
                break;
            case Property::Rotation:
                target->SetLocalRotation(r.pose.rotations[i]);
                break;
            case Property::Scale:
                target->SetLocalScale(r.pose.vectors[i]);
                break;
        }
    }
}

namespace {

/// The parameter `name` of `type`, or nullptr after a warning (once per animator and name).
Parameter* Lookup(std::vector<Parameter>& parameters, std::vector<std::string>& warned,
                  const SceneObject& owner, std::string_view name, ParameterType type) {
    for (Parameter& parameter : parameters) {
        if (parameter.name == name) {
            if (parameter.type == type)
                return &parameter;
            // Names are unique, so a parameter of the wrong type ends the search and is reported
            // like a missing one.
            break;
        }
    }
    // Remembered by name alone, so a call repeated in each frame logs once. Rebind creates a new
    // Runtime and with it an empty list.
    if (std::find(warned.begin(), warned.end(), name) == warned.end()) {
        warned.emplace_back(name);
        static const char* const typeNames[] = {"float", "bool", "trigger"};
        Log::Warning("Animator '" + owner.Path() + "' has no " + typeNames[static_cast<int>(type)] +
                     " parameter '" + std::string(name) + "'");
    }
    return nullptr;
}

}  // namespace

// A value set before the first Rebind is dropped, not kept for later.
void Animator::SetFloat(std::string_view name, float value) {
    if (!_runtime)
        return;
    if (Parameter* parameter =
            Lookup(_runtime->parameters, _runtime->warned, Owner(), name, ParameterType::Float))
        parameter->value = value;
}

// Gives no warning and does not test the type: for a bool or trigger it returns the declared
// default number, which SetFloat refuses to change.
float Animator::GetFloat(std::string_view name) const {
    if (_runtime) {
        const int index = _runtime->FindParameter(name);
        if (index >= 0)
            return _runtime->parameters[static_cast<std::size_t>(index)].value;
    }
    return 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (!_runtime)
        return;
    if (Parameter* parameter =
            Lookup(_runtime->parameters, _runtime->warned, Owner(), name, ParameterType::Bool))
        parameter->flag = value;
}

// For a trigger this tells whether it is set; for a float it is false.
bool Animator::GetBool(std::string_view name) const {
    if (_runtime) {
        const int index = _runtime->FindParameter(name);
        if (index >= 0)
            return _runtime->parameters[static_cast<std::size_t>(index)].flag;
    }
    return false;
}

// Stays set until a transition that tests it fires or ResetTrigger clears it, however many steps
// that takes.
void Animator::SetTrigger(std::string_view name) {
    if (!_runtime)
        return;
    if (Parameter* parameter =
            Lookup(_runtime->parameters, _runtime->warned, Owner(), name, ParameterType::Trigger))
        parameter->flag = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (!_runtime)
        return;
    if (Parameter* parameter =
            Lookup(_runtime->parameters, _runtime->warned, Owner(), name, ParameterType::Trigger))
        parameter->flag = false;
}

// Unlike GetBool, this is false for a bool parameter, whatever its value.
bool Animator::IsTriggerSet(std::string_view name) const {
    if (!_runtime)
        return false;
    const int index = _runtime->FindParameter(name);
    return index >= 0 &&
           _runtime->parameters[static_cast<std::size_t>(index)].type == ParameterType::Trigger &&
           _runtime->parameters[static_cast<std::size_t>(index)].flag;
}

bool Animator::HasParameter(std::string_view name) const {
    return _runtime && _runtime->FindParameter(name) >= 0;
}

// Switches without a fade and drops one that is running. Time restarts even if the state is
// already playing, parameters and set triggers stay, and the transforms follow at the next
// Advance. If several states share the name, the first is used.
void Animator::Play(std::string_view state) {
    if (!_runtime)
        return;
    Runtime& r = *_runtime;
    for (std::size_t i = 0; i < r.states.size(); ++i) {
        if (r.states[i].name == state) {
            r.current = static_cast<int>(i);
            r.currentTime = 0.0f;
            r.next = -1;
            return;
        }
    }
    Log::Warning("Animator '" + Owner().Path() + "' has no state '" + std::string(state) + "'");
}

// During a cross-fade this is still the state being left. The reference points into the Runtime,
// so it must not be kept across a Rebind.
const std::string& Animator::CurrentState() const {
    if (!_runtime || _runtime->current < 0)
        return Empty();
    return _runtime->states[static_cast<std::size_t>(_runtime->current)].name;
}

bool Animator::IsInTransition() const {
    return _runtime && _runtime->next >= 0;
}

const std::string& Animator::NextState() const {
    if (!_runtime || _runtime->next < 0)
        return Empty();
    return _runtime->states[static_cast<std::size_t>(_runtime->next)].name;
}

float Animator::TransitionProgress() const {
    // The duration is 0 before the first fade and stale after one, so it is read only while a next
    // state is set.
    if (!_runtime || _runtime->next < 0)
        return 0.0f;
    return std::clamp(_runtime->blendElapsed / _runtime->blendDuration, 0.0f, 1.0f);
}

// Counts whole cycles as well: 2.25 is a quarter into the third. During a fade it belongs to the
// state being left.
float Animator::NormalizedTime() const {
    return _runtime ? _runtime->currentTime : 0.0f;
}

namespace {

void CheckAnimators(const CheckedFile& file) {
    for (Animator* animator : file.GetWorld().FindAll<Animator>(Include::Inactive)) {
        // The search covers the whole world, so animators that are not part of the checked file
        // are passed over.
        if (!file.Holds(animator->Owner()))
            continue;
        animator->Rebind();  // animators on inactive objects have not woken
        // Problems are reported under the field that the controller was meant to come from.
        const std::string field = animator->controllerFile.empty() ? "controller" : "controllerFile";
        for (const std::string& text : animator->Problems())
            file.Report(animator->Owner(), "components[Engine.Animator].fields." + field, text);
    }
}

}  // namespace

BOLTFALL_REGISTER_CONTENT_CHECK("animators name clips, states, parameters and children that exist",
                                CheckAnimators)

}  // namespace Engine
