// A sound source on an object: its own clip (played from the beginning, optionally looping) and any
// number of one-shots layered over it. Everything it plays stops when its object is deactivated and
// pauses while the application is in the background. When the source is removed (with its scene) its
// own clip stops, but one-shots ring to their end: the click of a button that loads another scene
// is not cut off by the load.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {

class AudioSource : public ComponentT<AudioSource> {
public:
    static constexpr std::string_view ClassName = "AudioSource";

    Ref<AudioClip> clip; // the source's own clip
    bool loop = false;   // the own clip starts again at its end
    float volume = 1.0f; // 0 to 1, for the own clip and (multiplied) for every one-shot
    bool music = false;  // plays songs: the music loudness applies to it, else the effects loudness

    // Makes `newClip` the own clip; the clip playing before stops (a song switched is a song ended).
    void SetClip(const Ref<AudioClip>& newClip);
    // Plays the own clip from its beginning, stopping it first if it plays. Throws EngineError (missing
    // reference) when no clip is set or the clip is gone. Silent, without error, when there is no device.
    void Play();
    // Stops the own clip and every one-shot of this source.
    void Stop();
    // Plays `oneShot` to its end at `volumeScale` times the source's volume, over whatever the source
    // plays, without making it the own clip. Throws like Play for an unset clip.
    void PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale = 1.0f);

    // The own clip is sounding.
    bool IsPlaying() const;
    // One-shots of this source still sounding.
    int PlayingOneShots() const;
    // Names of the clips sounding on this source: the own clip first (if it plays), then the
    // one-shots in the order they started. For tests and tools.
    std::vector<std::string> PlayingClipNames() const;

    void OnActiveChanged(bool activeInHierarchy) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    Audio* Device() const;
    void ForgetEnded();

    Fresh<Voice> main_;
    Fresh<std::vector<Voice>> oneShots_;
};

} // namespace engine
