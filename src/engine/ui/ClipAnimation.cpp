/*
 * Moves a canvas group's alpha and the object's x and y scale along one clip at a time. Play finds
 * the clip by name and shows its first values; Update then adds the frame's time and applies the
 * matching fraction until the clip ends. The playing clip is held as an index into the clip list,
 * so code that reorders or shortens the list must keep that index right.
 */
#include "engine/ui/ClipAnimation.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::ClipAnimation)

std::int32_t ClipAnimation::FindClip(std::string_view name) const {
    // With duplicate names the first clip wins.
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

bool ClipAnimation::Play(std::string_view name) {
    const std::int32_t index = FindClip(name);
    if (index < 0 || !IsActiveAndEnabled())
        return false;
    _playing = index;
    _time = 0.0f;
    const ClipAnimationClip& clip = clips[static_cast<std::size_t>(index)];
    // A clip without length leaves Update nothing to advance: the end values are applied at once,
    // and IsPlaying is already false when Play returns true.
    if (clip.duration <= 0.0f) {
        Apply(clip, 1.0f);
        _playing = -1;
    } else {
        Apply(clip, 0.0f);
    }
    return true;
}

void ClipAnimation::Stop() {
    _playing = -1;
}

bool ClipAnimation::IsPlaying(std::string_view name) const {
    return _playing >= 0 && clips[static_cast<std::size_t>(_playing)].name == name;
}

void ClipAnimation::SetClipEnabled(std::string_view name, bool enabled) {
    if (enabled) {
        // Unlike Play, enabling the clip that already plays does not rewind it. Disabling a clip
        // that is not playing leaves the current one running.
        if (!IsPlaying(name))
            Play(name);
    } else if (IsPlaying(name)) {
        Stop();
    }
}

void ClipAnimation::AddClip(ClipAnimationClip clip) {
    const std::int32_t index = FindClip(clip.name);
    if (index >= 0) {
        clips[static_cast<std::size_t>(index)] = std::move(clip);
        // The replacement keeps its slot, so the index stays valid. If a clip 0.4 s in is replaced
        // by one of 0.25 s, the time drops to 0.25 and the next Update ends it.
        if (_playing == index)
            _time = std::min(_time, clips[static_cast<std::size_t>(index)].duration);
    } else {
        clips.push_back(std::move(clip));
    }
}

CanvasGroup* ClipAnimation::Group() const {
    if (CanvasGroup* target = group.Get())
        return target;
    return Owner().GetComponent<CanvasGroup>();
}

void ClipAnimation::Update() {
    if (_playing < 0)
        return;
    const ClipAnimationClip& clip = clips[static_cast<std::size_t>(_playing)];
    _time += useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // Applying exactly 1 makes a frame that overshoots land on the end values. A duration of zero
    // also ends here, before the division below.
    if (_time >= clip.duration) {
        Apply(clip, 1.0f);
        _playing = -1;
        _time = 0.0f;
        return;
    }
    Apply(clip, _time / clip.duration);
}

void ClipAnimation::Apply(const ClipAnimationClip& clip, float progress) {
    const float t = std::clamp(progress, 0.0f, 1.0f);
    if (clip.animateAlpha) {
        if (CanvasGroup* target = Group())
            target->SetAlpha(std::lerp(clip.alphaFrom, clip.alphaTo, t));
    }
    if (clip.animateScale) {
        // From 0.8 to 1.0, a t of 0.5 gives 0.9.
        const float scale = std::lerp(clip.scaleFrom, clip.scaleTo, t);
        const glm::vec3 current = GetTransform().LocalScale();
        GetTransform().SetLocalScale(glm::vec3(scale, scale, current.z));
    }
}

void ClipAnimation::Describe(FieldList<ClipAnimation>& fields) {
    fields.Field("clips", &ClipAnimation::clips)
        .Field("group", &ClipAnimation::group)
        .Field("useUnscaledTime", &ClipAnimation::useUnscaledTime);
}

void ClipAnimationClip::Describe(FieldList<ClipAnimationClip>& fields) {
    fields.Field("name", &ClipAnimationClip::name)
        .Field("duration", &ClipAnimationClip::duration)
        .Field("animateAlpha", &ClipAnimationClip::animateAlpha)
        .Field("alphaFrom", &ClipAnimationClip::alphaFrom)
        .Field("alphaTo", &ClipAnimationClip::alphaTo)
        .Field("animateScale", &ClipAnimationClip::animateScale)
        .Field("scaleFrom", &ClipAnimationClip::scaleFrom)
        .Field("scaleTo", &ClipAnimationClip::scaleTo);
}

}  // namespace Engine
