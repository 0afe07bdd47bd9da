#pragma once

// A state machine of keyframed clips that moves, turns and scales the objects under its own
// object: a walking character's legs and tail, an actor's happy, sad and dead poses. No skinning:
// a clip drives whole objects by name.
//
// The controller is content, written inline as the component's "controller" field or in a file
// named by "controllerFile" (a path inside the content folder, e.g. "animations/cat.json") with
// the same shape:
//
//   {"parameters": [{"name": "WalkSpeed", "type": "float"}, {"name": "IsHappy", "type": "bool"},
//                   {"name": "Dead", "type": "trigger"}],
//    "clips": [{"name": "Walk", "length": 0.6, "loop": true, "tracks": [
//                {"path": "Body/LegFL", "property": "rotation", "x": {"keys": [...]}}]}],
//    "states": [{"name": "Move", "blendParameter": "WalkSpeed",
//                "blend": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]},
//               {"name": "Dead", "clip": "Dead"}],
//    "defaultState": "Move",
//    "transitions": [{"from": "Any", "to": "Dead", "duration": 0.2,
//                     "conditions": [{"parameter": "Dead", "mode": "if"}]}]}
//
// Tracks: "path" names a descendant by slash-separated names ("" is the animator's own object);
// "property" is "position" (local, m), "rotation" (local Euler degrees, Z then X then Y, as the
// Transform) or "scale"; "x", "y", "z" are AnimationCurves over the clip's seconds, and an axis
// without a curve keeps its rest value (where the object stood when the animator was bound).
// Objects and properties that no clip names are never written.
//
// Conditions: "if" / "ifNot" on bools and triggers, "greater" / "less" on floats (strictly, against
// "threshold"). A transition fires when all its conditions hold (and, with "hasExitTime", once
// the state's normalised time has reached "exitTime"); it then consumes the triggers it tested and
// blends from the old pose to the new state's over "duration" seconds, both states playing. A
// transition that is blending runs to its end; "from": "Any" transitions are tried first and never
// lead back into the current state unless "canTransitionToSelf". A state with "blend" mixes the two
// clips whose thresholds surround its float parameter (clamped at the ends), both kept at the
// same normalised time so that cycles of different lengths stay in step.
//
// Mistakes in the controller (an unknown clip, state, parameter or mode, a path that names no
// child) are content errors: each is logged once with the object's path when the animator is
// bound, listed by Problems(), and reported by the content checker; the faulty part is left out.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Component.h"

namespace Engine {

template <typename Owner>
class FieldList;

/// One property of one object, keyed over a clip's time.
struct AnimationTrack {
    /// Slash-separated names from the animator's object down ("" for the object itself).
    std::string path;
    /// "position", "rotation" or "scale".
    std::string property = "position";
    /// One curve per axis (m, degrees or scale factor over seconds); empty keeps the rest value.
    AnimationCurve x;
    AnimationCurve y;
    AnimationCurve z;
    static void Describe(FieldList<AnimationTrack>& fields);
};

/// A named set of tracks played together.
struct AnimationClip {
    std::string name;
    /// Duration (s); 0 takes the time of the last key.
    float length = 0.0f;
    /// Whether the clip starts over at its end (otherwise it holds its last pose).
    bool loop = true;
    std::vector<AnimationTrack> tracks;
    static void Describe(FieldList<AnimationClip>& fields);
};

/// A value the game sets and conditions read.
struct AnimatorParameter {
    std::string name;
    /// "float", "bool" or "trigger".
    std::string type = "float";
    /// Starting value of a float parameter.
    float defaultFloat = 0.0f;
    /// Starting value of a bool parameter.
    bool defaultBool = false;
    static void Describe(FieldList<AnimatorParameter>& fields);
};

struct AnimatorCondition {
    std::string parameter;
    /// "if", "ifNot", "greater" or "less".
    std::string mode = "if";
    /// What "greater" and "less" compare with.
    float threshold = 0.0f;
    static void Describe(FieldList<AnimatorCondition>& fields);
};

/// One clip of a blended state and the parameter value at which it plays alone.
struct AnimatorBlendMotion {
    std::string clip;
    float threshold = 0.0f;
    static void Describe(FieldList<AnimatorBlendMotion>& fields);
};

struct AnimatorState {
    std::string name;
    /// The clip it plays (unless it blends); none holds the rest pose.
    std::string clip;
    /// Playback rate (1 = the clip's own pace).
    float speed = 1.0f;
    /// The float parameter that mixes `blend`.
    std::string blendParameter;
    /// Clips by threshold, mixed by `blendParameter`; replaces `clip` when not empty.
    std::vector<AnimatorBlendMotion> blend;
    static void Describe(FieldList<AnimatorState>& fields);
};

struct AnimatorTransition {
    /// The state it leaves, or "Any".
    std::string from = "Any";
    std::string to;
    /// All must hold.
    std::vector<AnimatorCondition> conditions;
    /// Blend time from the old pose to the new (s).
    float duration = 0.25f;
    /// Whether it also waits for the state's normalised time to reach `exitTime`.
    bool hasExitTime = false;
    float exitTime = 1.0f;
    /// Whether an "Any" transition may restart the state it would leave.
    bool canTransitionToSelf = false;
    static void Describe(FieldList<AnimatorTransition>& fields);
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    /// The state it starts in; empty: the first one.
    std::string defaultState;
    static void Describe(FieldList<AnimatorController>& fields);
};

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    /// The controller written inline (used when `controllerFile` is empty).
    AnimatorController controller;
    /// A controller file inside the content folder ("animations/cat.json").
    std::string controllerFile;
    /// Playback rate of the whole animator.
    float speed = 1.0f;

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    /// Sets a trigger: it stays set until a transition that tests it fires.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// Whether the trigger is set and not yet consumed.
    bool IsTriggerSet(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    /// Jumps to `state` from its start, without a blend (ends a blend under way).
    void Play(std::string_view state);
    /// The state playing (the one being left while a transition blends); "" without states.
    const std::string& CurrentState() const;
    bool IsInState(std::string_view state) const { return CurrentState() == state; }
    /// Whether a transition is blending, and to which state ("" when none).
    bool IsInTransition() const;
    const std::string& NextState() const;
    /// How far the blend has come, 0..1 (0 when none).
    float TransitionProgress() const;
    /// Cycles played in the current state (1.0 = its length once).
    float NormalizedTime() const;

    /// Where playback stands: the state playing and the one blended to, their normalised times,
    /// the blend, and every parameter's value and flag. Plain data, so that an animator can be
    /// put back to an earlier moment (an undo of a level move).
    struct Playback {
        int current = -1;
        float currentTime = 0.0f;
        int next = -1;
        float nextTime = 0.0f;
        float blendElapsed = 0.0f;   // s
        float blendDuration = 0.0f;  // s
        std::vector<float> values;   // by parameter
        std::vector<bool> flags;     // by parameter
    };
    Playback SavePlayback() const;
    /// Puts back what SavePlayback returned; the pose follows at the next Advance. Ignored when
    /// the animator has been bound again since with another number of parameters.
    void RestorePlayback(const Playback& playback);

    /// Advances by `seconds` of animation time (LateUpdate does it with the frame's game time ×
    /// `speed`), fires the transitions whose conditions hold and writes the pose.
    void Advance(float seconds);
    /// Reads the controller (the file, if named) and binds its tracks to the objects under this
    /// one, taking their present placement as the rest pose, and starts over in the default state.
    /// Awake does it once and logs the problems found.
    void Rebind();
    /// The content errors found by the last Rebind, one sentence each.
    const std::vector<std::string>& Problems() const { return _problems; }

    static void Describe(FieldList<Animator>& fields);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    struct Runtime;

    // Rebind's steps: the controller file (its path kept inside the content folder, read, then
    // parsed), then the binding of the controller's parts in order; each reports through Problem.
    std::optional<std::string> ReadControllerText();
    std::optional<AnimatorController> LoadControllerFile();
    void BindParameters(Runtime& r);
    void BindClips(Runtime& r);
    void BindStates(Runtime& r);
    void BindTransitions(Runtime& r);
    void ChooseStartState(Runtime& r);
    void Problem(std::string text);

    std::unique_ptr<Runtime> _runtime;
    std::vector<std::string> _problems;
};

}  // namespace Engine
