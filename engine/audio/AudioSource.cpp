// Sound sources: the own clip and the one-shots of one object, each on a channel of its own.
#include "engine/audio/AudioSource.h"

#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Turns one object's requests into voices on the runtime's Audio service. The source keeps only
// handles, main_ for the own clip and oneShots_ for the layered sounds, and asks the service
// whether they still sound. Starting a sound goes through Device; stopping, pausing and querying
// use FindService and accept a null result, so they work before any audio exists.
Audio* AudioSource::Device() const {
    return &Runtime::Get().Service<Audio>();
}

void AudioSource::ForgetEnded() {
    Audio* audio = Runtime::Get().FindService<Audio>();
    std::vector<Voice>& shots = oneShots_.Value();
    if (!audio) {
        shots.clear();
        return;
    }
    // Run before each new one-shot, so the list does not grow with every sound ever played.
    shots.erase(
        std::remove_if(shots.begin(), shots.end(), [audio](const Voice& v) { return !audio->IsPlaying(v); }),
        shots.end());
}

void AudioSource::SetClip(const Ref<AudioClip>& newClip) {
    // Stop comes before the handle is cleared; afterwards this source could no longer reach the
    // sound.
    if (Audio* audio = Runtime::Get().FindService<Audio>()) audio->Stop(main_);
    main_ = Voice{};
    clip = newClip;
}

void AudioSource::Play() {
    // Resolved first, so an unset clip throws while the current sound is still playing and main_
    // is intact.
    AudioClip& own = clip.Get();
    Audio* audio = Device();
    audio->Stop(main_);
    main_ = audio->Play(own, volume, loop, music ? Audio::Group::Music : Audio::Group::Effects);
}

void AudioSource::Stop() {
    if (Audio* audio = Runtime::Get().FindService<Audio>()) {
        audio->Stop(main_);
        for (const Voice& v : oneShots_.Value())
            audio->Stop(v);
    }
    main_ = Voice{};
    oneShots_.Value().clear();
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale) {
    AudioClip& shot = oneShot.Get();
    ForgetEnded();
    // NaN and infinities become 0 because std::max would let a NaN through; negatives also become
    // 0. There is no upper limit here: volume 0.5 with scale 3 asks for 1.5.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    const Voice voice =
        Device()->Play(shot, volume * scale, false, music ? Audio::Group::Music : Audio::Group::Effects);
    // A silent device returns an unset voice, which is not worth tracking.
    if (voice.IsSet()) oneShots_.Value().push_back(voice);
}

bool AudioSource::IsPlaying() const {
    const Audio* audio = Runtime::Get().FindService<Audio>();
    return audio && audio->IsPlaying(main_);
}

int AudioSource::PlayingOneShots() const {
    const Audio* audio = Runtime::Get().FindService<Audio>();
    if (!audio) return 0;
    // Ended voices may still be listed until the next PlayOneShot, so they are tested here and not
    // just counted by size.
    return static_cast<int>(std::count_if(oneShots_.Value().begin(), oneShots_.Value().end(),
                                          [audio](const Voice& v) { return audio->IsPlaying(v); }));
}

std::vector<std::string> AudioSource::PlayingClipNames() const {
    std::vector<std::string> names;
    const Audio* audio = Runtime::Get().FindService<Audio>();
    if (!audio) return names;
    if (std::string name = audio->ClipNameOf(main_); !name.empty()) names.push_back(std::move(name));
    for (const Voice& v : oneShots_.Value())
        if (std::string name = audio->ClipNameOf(v); !name.empty()) names.push_back(std::move(name));
    return names;
}

void AudioSource::OnActiveChanged(bool activeInHierarchy) {
    // Activation starts nothing: a source switched off and on again stays quiet until Play is
    // called.
    if (!activeInHierarchy) Stop();
}

void AudioSource::OnApplicationPause(bool paused) {
    Audio* audio = Runtime::Get().FindService<Audio>();
    if (!audio) return;
    audio->Pause(main_, paused);
    for (const Voice& v : oneShots_.Value())
        audio->Pause(v, paused);
}

void AudioSource::OnDestroy() {
    // One-shots are short and never loop, so they may outlive their source; the own clip (a song)
    // must not.
    if (Audio* audio = Runtime::Get().FindService<Audio>()) audio->Stop(main_);
    main_ = Voice{};
    // Drops only the handles; the one-shots play on in the service.
    oneShots_.Value().clear();
}

} // namespace engine
