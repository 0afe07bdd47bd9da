#include "services/AudioManager.h"

#include "core/events/GameEvents.h"
#include "core/saves/Prefs.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Services {

using CoreTemplate::Scripts::PrefsEventBus;
using CoreTemplate::Scripts::PrefsEventType;
using Engine::Audio::AudioSource;
using Engine::Audio::ClipRef;

namespace {
// An item released when this many are already idle is destroyed.
constexpr std::int32_t MaxIdleSources = 10000;
}  // namespace

void AudioManager::Describe(Engine::FieldList<AudioManager>& fields) {
    fields.Field("backgroundMusic", &AudioManager::backgroundMusic)
        .Field("defaultPoolCapacity", &AudioManager::defaultPoolCapacity)
        .Field("collectionChecks", &AudioManager::collectionChecks);
}

void AudioManager::Awake() {
    // The manager lives outside the level scenes, so its pool outlives them; each level that
    // starts has it play that level's music (PlayLevelMusic).
    PersistAcrossScenes = true;
    Singleton<AudioManager>::Awake();
}

void AudioManager::OnEnable() {
    PrefsEventBus::Subscribe(PrefsEventType::OnSoundVolumeChanged, this, &AudioManager::OnSoundVolumeChanged);
    PrefsEventBus::Subscribe(PrefsEventType::OnMusicVolumeChanged, this, &AudioManager::OnMusicVolumeChanged);
}

// Takes back exactly the pairs of event and method that OnEnable registered, so the two lists have
// to change together.
void AudioManager::OnDisable() {
    PrefsEventBus::Unsubscribe(PrefsEventType::OnSoundVolumeChanged, this,
                               &AudioManager::OnSoundVolumeChanged);
    PrefsEventBus::Unsubscribe(PrefsEventType::OnMusicVolumeChanged, this,
                               &AudioManager::OnMusicVolumeChanged);
}

// The order matters: PlayBackgroundMusic takes a source from the pool and checks the music volume,
// so both must be in place before it runs.
void AudioManager::Start() {
    Engine::Audio::Open();
    _pool = std::make_unique<Engine::ObjectPool<AudioSource>>(
        [this]() -> AudioSource* {
            // Each source gets a child object of its own, so the pool can switch it on or off, or
            // destroy it, without touching the manager or the other sources.
            Engine::SceneObject& item = GetWorld().CreateObject("AudioSource", &GetTransform());
            return &item.AddComponent<AudioSource>();
        },
        [](AudioSource& source) { source.Owner().SetActive(true); },
        [](AudioSource& source) { source.Owner().SetActive(false); },
        [](AudioSource& source) { source.Owner().GetWorld().Destroy(source.Owner()); }, collectionChecks,
        defaultPoolCapacity, MaxIdleSources);
    _soundVolume = CoreTemplate::Scripts::Prefs::GetSoundVolume();
    _musicVolume = CoreTemplate::Scripts::Prefs::GetMusicVolume();
    PlayBackgroundMusic();
}

// Gives nullptr until Start has made the pool; both play methods treat that as nothing to play.
AudioSource* AudioManager::Take() {
    return _pool ? _pool->Get() : nullptr;
}

void AudioManager::Play2DSound(const ClipRef& clip, float volumeMultiplier, float pitch, bool looped) {
    if (SoundOff() || !clip)
        return;
    if (looped && _loopingSounds.contains(clip))
        return;  // a clip loops at most once; the playing loop goes on
    // Taken only after the checks above, so no source leaves the pool without being started.
    AudioSource* source = Take();
    if (!source)
        return;
    // The pool's callbacks only switch the object on and off, so a reused source may still hold
    // the settings of its last use. Both play methods therefore set the same five: clip, loop,
    // streamed, volume and pitch.
    source->SetClip(clip);
    source->loop = looped;
    source->streamed = false;
    // A sound volume of 0.5 with a multiplier of 0.8 plays at 0.4.
    source->volume = _soundVolume * volumeMultiplier;
    source->pitch = pitch;
    source->Play();
    // Either the map or the routine is now responsible for giving the source back.
    if (looped)
        _loopingSounds[clip] = Engine::Ref<AudioSource>(source);
    else
        StartRoutine(ReleaseAfter(Engine::Ref<AudioSource>(source), clip->Length()));
}

void AudioManager::Play2DSound(const std::string& clip, float volumeMultiplier, float pitch, bool looped) {
    // Checked before loading, so a muted game loads no clip.
    if (SoundOff() || clip.empty())
        return;
    Play2DSound(Engine::Audio::AudioClip::Load(clip), volumeMultiplier, pitch, looped);
}

void AudioManager::PlayMusic(const ClipRef& clip) {
    PlayMusic(clip, _musicVolume);
}

void AudioManager::PlayMusic(const ClipRef& clip, float musicVolume) {
    if (MusicOff() || !clip)
        return;
    if (_loopingMusic.contains(clip))
        StopLoopingMusic(clip);  // replaced: the music starts again from its beginning
    AudioSource* source = Take();
    if (!source)
        return;
    source->SetClip(clip);
    source->loop = true;
    source->streamed = true;
    source->volume = musicVolume;
    source->pitch = 1.0f;
    source->Play();
    ++_musicStarts;
    _loopingMusic[clip] = Engine::Ref<AudioSource>(source);
}

void AudioManager::StopAndRelease(SourceMap& map) {
    for (auto& [clip, ref] : map) {
        // The reference is empty if the source was destroyed meanwhile; its entry is dropped all
        // the same.
        if (AudioSource* source = ref.Get()) {
            source->Stop();
            // The pool exists here, because entries are filed only after Take has returned a
            // source from it.
            _pool->Release(*source);
        }
    }
    map.clear();
}

// A clip that is not in the map is ignored, so stopping something twice does no harm.
void AudioManager::StopAndRelease(SourceMap& map, const ClipRef& clip) {
    auto found = map.find(clip);
    if (found == map.end())
        return;
    if (AudioSource* source = found->second.Get()) {
        source->Stop();
        _pool->Release(*source);
    }
    map.erase(found);
}

void AudioManager::StopLoopingSound(const ClipRef& clip) {
    StopAndRelease(_loopingSounds, clip);
}

void AudioManager::StopAllLoopingSounds() {
    StopAndRelease(_loopingSounds);
}

void AudioManager::StopLoopingMusic(const ClipRef& clip) {
    StopAndRelease(_loopingMusic, clip);
}

void AudioManager::StopAllLoopingMusic() {
    StopAndRelease(_loopingMusic);
}

void AudioManager::StopBackgroundMusic() {
    // The map is keyed by clip, not by name, so the name is turned into its cached clip first.
    if (!backgroundMusic.empty())
        StopLoopingMusic(Engine::Audio::AudioClip::Load(backgroundMusic));
}

void AudioManager::PlayLevelMusic(const std::string& clip) {
    StopAllLoopingMusic();
    backgroundMusic = clip;
    // Before the start step the pool does not exist yet; the start plays the new clip then.
    if (_pool)
        PlayBackgroundMusic();
}

AudioSource* AudioManager::MusicSource(const ClipRef& clip) const {
    auto found = _loopingMusic.find(clip);
    return found == _loopingMusic.end() ? nullptr : found->second.Get();
}

void AudioManager::PlayBackgroundMusic() {
    if (MusicOn() && !backgroundMusic.empty())
        PlayMusic(Engine::Audio::AudioClip::Load(backgroundMusic), _musicVolume);
}

void AudioManager::OnSoundVolumeChanged(float value) {
    _soundVolume = value;
    // Sounds already playing keep the volume they started with; at 0 the loops are stopped and
    // one-shots run out by themselves.
    if (value == 0.0f)
        StopAllLoopingSounds();
}

void AudioManager::OnMusicVolumeChanged(float value) {
    _musicVolume = value;
    // A source gets its volume only when it starts, so the background clip is started again to
    // take the new one.
    if (value != 0.0f)
        PlayBackgroundMusic();
    else
        StopAllLoopingMusic();
}

// Holds a reference rather than a pointer, because the source may be destroyed during the wait.
Engine::Routine AudioManager::ReleaseAfter(Engine::Ref<AudioSource> source, float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    if (AudioSource* live = source.Get())
        _pool->Release(*live);
}

}  // namespace Game::Services

BOLTFALL_REGISTER_COMPONENT(Game::Services::AudioManager)
