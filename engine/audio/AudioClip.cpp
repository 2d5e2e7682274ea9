// Sound clips and their WAVE form.
#include "engine/audio/AudioClip.h"

#include "engine/core/Error.h"

#include <atomic>

namespace engine {

namespace {

// Atomic, so clips made on several threads at once still get distinct ids. Counting starts at 1,
// which leaves 0, the default of a Channel's clipId in Audio, belonging to no clip.
std::atomic<uint64_t> nextClipId{1};

// Low byte first whatever the machine's byte order: 22050 (0x5622) goes out as 22 56 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate),
      samples_(std::make_shared<const std::vector<int16_t>>(std::move(samples))), id_(nextClipId++) {}

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, int sampleRate, std::vector<int16_t> samples) {
    if (name.empty()) throw EngineError("an audio clip needs a name");
    if (sampleRate < 8000 || sampleRate > 96000)
        throw EngineError("audio clip \"" + name + "\": unusable sample rate " + std::to_string(sampleRate));
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), sampleRate, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::MakeLater(std::string name, int sampleRate,
                                                std::function<std::vector<int16_t>()> make) {
    // Make checks the name and rate now, so a bad one throws here and not at the first play. Its
    // empty samples are then dropped, because a null samples_ is what tells SharedSamples to call
    // make_.
    auto clip = Make(std::move(name), sampleRate, {});
    clip->make_ = std::move(make);
    clip->samples_.reset();
    clip->made_.store(false, std::memory_order_relaxed);
    return clip;
}

std::shared_ptr<const std::vector<int16_t>> AudioClip::SharedSamples() const {
    // Held while make_ runs, so a second caller waits and gets the same samples. make_ must not
    // ask this clip for its samples: the mutex is not recursive. If make_ throws, samples_ stays
    // null and the next call tries again.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!samples_) {
        samples_ = std::make_shared<const std::vector<int16_t>>(make_());
        made_.store(true, std::memory_order_release);
    }
    return samples_;
}

const std::vector<int16_t>& AudioClip::Samples() const {
    return *SharedSamples();
}

bool AudioClip::Made() const {
    // Reads the flag without the mutex, so asking does not wait while another thread makes the
    // samples.
    return made_.load(std::memory_order_acquire);
}

void AudioClip::LetGo() const {
    // Without make_ the samples could not be made again.
    if (!make_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    samples_.reset();
    made_.store(false, std::memory_order_release);
}

std::vector<uint8_t> AudioClip::WaveFile() const {
    const std::vector<int16_t>& samples = Samples();
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 for WAVE, 24 for the format block, 8 for the data header,
    // then the samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);                                     // size of the format block
    PutU16(out, 1);                                      // integer PCM
    PutU16(out, 1);                                      // mono
    PutU32(out, static_cast<uint32_t>(sampleRate_));     // frames per second
    PutU32(out, static_cast<uint32_t>(sampleRate_) * 2); // bytes per second
    PutU16(out, 2);                                      // bytes per frame
    PutU16(out, 16);                                     // bits per sample
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t s : samples)
        PutU16(out, static_cast<uint16_t>(s));
    return out;
}

} // namespace engine
