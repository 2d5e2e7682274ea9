// Sound clips: mono 16-bit PCM made in code, known by name. A clip never changes once made, so one
// clip can be shared by every runtime of the process and by any number of sources at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    // `samples` are mono frames at `sampleRate` frames per second (8000 to 96000).
    // Throws EngineError on an empty name or an unusable rate.
    static std::shared_ptr<AudioClip> Make(std::string name, int sampleRate, std::vector<int16_t> samples);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    const std::vector<int16_t>& Samples() const { return samples_; }
    double Seconds() const { return static_cast<double>(samples_.size()) / sampleRate_; }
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
    std::vector<int16_t> samples_;
    uint64_t id_;
};

} // namespace engine
