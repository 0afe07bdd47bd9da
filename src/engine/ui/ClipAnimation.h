#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

template <typename Owner>
class FieldList;

/// One named clip: the group's alpha and the object's scale move linearly from their start to
/// their end values over the duration.
struct ClipAnimationClip {
    /// What Play is called with ("OpenPopup", "ClosePopup").
    std::string name;
    /// Length of the clip, seconds (0 or less: it jumps to its end values).
    float duration = 0.25f;
    /// Whether the clip drives the canvas group's alpha.
    bool animateAlpha = true;
    /// Alpha at the start and at the end of the clip.
    float alphaFrom = 0.0f;
    float alphaTo = 1.0f;
    /// Whether the clip drives the object's local scale (x and y; z is left alone).
    bool animateScale = true;
    /// Uniform scale at the start and at the end of the clip.
    float scaleFrom = 0.8f;
    float scaleTo = 1.0f;

    static void Describe(FieldList<ClipAnimationClip>& fields);
};

/// Plays named clips on its object, one at a time. A clip's state is enabled from Play until it
/// ends, is stopped, or another clip is played; the component is playing while some clip's state
/// is enabled. Clips advance in Update with real time by default, so pop-ups still animate while
/// the game is paused (time scale 0). Nothing plays on an inactive or disabled component, and
/// deactivating it stops the clip where it is.
class ClipAnimation : public Component {
public:
    /// Starts clip `name` from its beginning (stopping any other) and applies its first values at
    /// once. Returns false, and changes nothing, when there is no such clip or the component is
    /// not active and enabled.
    bool Play(std::string_view name);
    /// Stops the clip that plays, leaving the values where they are.
    void Stop();
    /// Whether a clip is playing.
    bool IsPlaying() const { return _playing >= 0; }
    /// Whether clip `name` is the one playing.
    bool IsPlaying(std::string_view name) const;
    /// Whether the state of clip `name` is enabled (it is the clip playing).
    bool IsClipEnabled(std::string_view name) const { return IsPlaying(name); }
    /// Enables (plays) or disables (stops) the state of clip `name`.
    void SetClipEnabled(std::string_view name, bool enabled);
    /// Whether a clip of this name exists.
    bool HasClip(std::string_view name) const { return FindClip(name) >= 0; }
    /// Seconds into the clip that plays (0 when none plays).
    float ClipTime() const { return _playing >= 0 ? _time : 0.0f; }
    /// Adds a clip (code-built UIs); a clip of the same name is replaced.
    void AddClip(ClipAnimationClip clip);
    /// The clips, in the order given.
    const std::vector<ClipAnimationClip>& Clips() const { return clips; }
    /// The group whose alpha the clips drive (the one on this object when unset).
    CanvasGroup* Group() const;
    void SetGroup(CanvasGroup* group) { this->group = group; }
    /// Whether clips advance with real time (true) or with game time.
    bool UseUnscaledTime() const { return useUnscaledTime; }
    void SetUseUnscaledTime(bool value) { useUnscaledTime = value; }

    static void Describe(FieldList<ClipAnimation>& fields);

protected:
    void Update() override;
    void OnDisable() override { Stop(); }

private:
    std::int32_t FindClip(std::string_view name) const;
    void Apply(const ClipAnimationClip& clip, float progress);

    std::vector<ClipAnimationClip> clips;
    Ref<CanvasGroup> group;
    bool useUnscaledTime = true;

    std::int32_t _playing = -1;  // index of the clip playing, -1 for none
    float _time = 0.0f;
};

}  // namespace Engine
