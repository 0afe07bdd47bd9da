#include "ui/Panel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Game::UI {

namespace {
const std::string OpenClip = "OpenPopup";
const std::string CloseClip = "ClosePopup";
}  // namespace

Panel::~Panel() = default;

void Panel::Open() {
    // A close clip still playing must neither fade the panel out nor hide it once it is over.
    if (_closing) {
        StopRoutine(_closing);
        _closing = {};
        // The clip name is checked so that a different clip playing on the same animation is not
        // cut off.
        if (closeAnimation.Enabled()) {
            if (Engine::ClipAnimation* clip = closeAnimation.Value().Get();
                clip && clip->IsPlaying(CloseClip))
                clip->Stop();
        }
    }
    Owner().SetActive(true);
    if (openAnimation.Enabled()) {
        if (Engine::ClipAnimation* clip = openAnimation.Value().Get()) {
            // Nothing waits for the clip: the group is left as the clip sets it.
            clip->Play(OpenClip);
            return;
        }
        // After the error the plain path below still runs, so the panel appears without its
        // animation.
        Engine::Log::Error("Panel '" + Owner().Path() +
                           "' has openAnimation enabled but no clip animation set");
    }
    SetPopupAlpha(1.0f);
}

void Panel::Close() {
    if (!OnClose.Empty())
        OnClose.Invoke();
    // Listeners hear one closing only and must be added again for the next.
    OnClose.Clear();
    // A listener may have had the owner destroyed; nothing more is done to it then.
    if (Owner().PendingDestroy())
        return;
    if (closeAnimation.Enabled()) {
        if (closeAnimation.Value().Get()) {
            _closing = StartRoutine(WaitForAnimation(closeAnimation.Value(), CloseClip));
            return;
        }
        Engine::Log::Error("Panel '" + Owner().Path() +
                           "' has closeAnimation enabled but no clip animation set");
    }
    SetPopupAlpha(0.0f);
    Owner().SetActive(false);
}

bool Panel::GoBack() {
    if (!closeOutside.Enabled() || !closeOutside.Value())
        return false;
    Close();
    return true;
}

// Both parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first wait.
Engine::Routine Panel::WaitForAnimation(Engine::Ref<Engine::ClipAnimation> clip, std::string clipName) {
    if (Engine::ClipAnimation* animation = clip.Get())
        animation->Play(clipName);
    for (;;) {
        // Fetched again each frame, since the animation may go away during the wait. That, a
        // finished clip or a disabled one ends the loop, and the owner is then deactivated.
        Engine::ClipAnimation* animation = clip.Get();
        if (!animation || !animation->IsPlaying() || !animation->IsClipEnabled(clipName))
            break;
        co_await Engine::NextFrame{};
    }
    Owner().SetActive(false);
}

void Panel::SetPopupAlpha(float alpha) {
    if (Engine::CanvasGroup* group = popup.Get()) {
        group->SetAlpha(alpha);
    } else {
        Engine::Log::Error("Panel '" + Owner().Path() + "' has no popup canvas group to show or hide");
    }
}

void Panel::OnEnable() {
    if (!closeOutside.Enabled())
        return;
    if (Engine::Button* button = closeOutside.Value().Get())
        button->OnClick.Add(this, &Panel::Close);
}

// Without this removal, each new enabling could add another listener, and one click would call
// Close several times.
void Panel::OnDisable() {
    if (!closeOutside.Enabled())
        return;
    if (Engine::Button* button = closeOutside.Value().Get())
        button->OnClick.Remove(this, &Panel::Close);
}

}  // namespace Game::UI
