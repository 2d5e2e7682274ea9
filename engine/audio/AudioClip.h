// Sound clips: mono 16-bit PCM made in code, known by name. A clip's samples never change once made,
// so one clip can be shared by every runtime of the process and by any number of sources at once; a
// clip made later may let go of them and make the same again when next asked for.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    // `samples` are mono frames at `sampleRate` frames per second (8000 to 96000).
    // Throws EngineError on an empty name or an unusable rate.
    static std::shared_ptr<AudioClip> Make(std::string name, int sampleRate, std::vector<int16_t> samples);
    // A clip whose samples are made by `make` when first asked for (played, measured, written out),
    // so a sound that is never needed costs neither the time to make it nor its memory.
    static std::shared_ptr<AudioClip> MakeLater(std::string name, int sampleRate,
                                                std::function<std::vector<int16_t>()> make);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    // Makes the samples first if they are made later (once, also when asked from several threads,
    // and again after LetGo). The reference holds until LetGo.
    const std::vector<int16_t>& Samples() const;
    // The samples (made first if need be), alive for as long as the pointer is, whatever LetGo does:
    // what a player holds while it may read them.
    std::shared_ptr<const std::vector<int16_t>> SharedSamples() const;
    // Whether the samples exist (made, and not let go since).
    bool Made() const;
    // Whether the samples are made later (MakeLater), so that they can be let go and made again.
    bool MadeLater() const { return static_cast<bool>(make_); }
    // A clip made later lets go of its samples (those a SharedSamples pointer holds live on with it)
    // and makes the same ones again when next asked for; a clip made at once keeps them.
    void LetGo() const;
    double Seconds() const { return static_cast<double>(Samples().size()) / sampleRate_; }
    // Unique in the process: lets a device cache its converted copy without trusting addresses.
    uint64_t Id() const { return id_; }

    // The clip as a complete RIFF/WAVE file in memory (what SDL_mixer loads and converts).
    std::vector<uint8_t> WaveFile() const;

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples);

    std::string name_;
    int sampleRate_;
    mutable std::mutex mutex_; // guards samples_ (made, or let go, by whoever asks first)
    mutable std::shared_ptr<const std::vector<int16_t>> samples_; // null while not made
    std::function<std::vector<int16_t>()> make_;                  // empty for a clip made at once
    mutable std::atomic<bool> made_{true};
    uint64_t id_;
};

} // namespace engine
