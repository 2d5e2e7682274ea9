// Sound clips: mono 16-bit PCM made in code, known by name. A clip never changes once made, so one
// clip can be shared by every runtime of the process and by any number of sources at once.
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
    // Makes the samples first if they are made later (once, also when asked from several threads).
    const std::vector<int16_t>& Samples() const;
    // Whether the samples exist yet.
    bool Made() const;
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
    mutable std::vector<int16_t> samples_;
    mutable std::function<std::vector<int16_t>()> make_; // empty once made
    mutable std::once_flag made_;
    mutable std::atomic<bool> pendingMake_{false};
    uint64_t id_;
};

} // namespace engine
