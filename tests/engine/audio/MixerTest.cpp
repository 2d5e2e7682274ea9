// The mixer's channel states: what counts as playing, paused and audible, and a loop that wraps
// inside one buffer. (Its sums are held to SDL2_mixer's in MixerMatchTest.)
#include "engine/audio/Mixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

using engine::Mixer;

namespace {

// Mixes one buffer and returns it. Mix counts bytes rather than samples, so the 16-bit frame count
// is doubled. The vector starts zeroed, so this helper cannot show whether Mix clears old data;
// the layout test fills its own buffer for that.
std::vector<int16_t> MixOnce(Mixer& mixer, int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames));
    mixer.Mix(reinterpret_cast<uint8_t*>(out.data()), frames * 2);
    return out;
}

// Seven frames over three samples make two full rounds plus one sample, so the second call has to
// resume at index 1 with 2000. Channel 0 stays idle throughout.
TEST(MixerTest, ALoopShorterThanABufferWrapsWithinIt) {
    const std::vector<int16_t> clip{1000, 2000, 3000};
    Mixer mixer;
    mixer.SetChannelCount(2);
    mixer.Start(1, clip.data(), clip.size(), true);
    EXPECT_EQ(MixOnce(mixer, 7), (std::vector<int16_t>{1000, 2000, 3000, 1000, 2000, 3000, 1000}));
    EXPECT_EQ(MixOnce(mixer, 2), (std::vector<int16_t>{2000, 3000})) << "the next buffer goes on from there";
    EXPECT_TRUE(mixer.Playing(1));
}

// Full loudness passes samples unchanged, so the sums are 60000, -60000 and 60000, limited to
// 32767 and -32768. The fourth frame lies past both clips and must be silent, and by then both
// channels have given up their sounds.
TEST(MixerTest, AOneShotEndsAndSumsAreClipped) {
    const std::vector<int16_t> loud{30000, -30000, 30000};
    Mixer mixer;
    mixer.SetChannelCount(2);
    mixer.Start(0, loud.data(), loud.size(), false);
    mixer.Start(1, loud.data(), loud.size(), false);
    EXPECT_EQ(MixOnce(mixer, 4), (std::vector<int16_t>{32767, -32768, 32767, 0}));
    EXPECT_FALSE(mixer.Playing(0));
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

// The mixer's own loop against SDL's mixing call, which SDL2_mixer mixes with: every loudness, over
// samples at and near the 16-bit limits and every sum that clips, for the first channel into
// silence and a second on top of it.
TEST(MixerTest, EachLoudnessScalesAndClipsAsSdlsMixingCall) {
    // The two lists are filled in step, so index k holds one pair: 16 values by 7 give 112 frames,
    // with each first value meeting each second one.
    std::vector<int16_t> first, second;
    for (int a : {-32768, -32767, -16385, -255, -129, -128, -127, -1, 0, 1, 127, 128, 129, 255, 16384, 32767})
        for (int b : {-32768, -20000, -1, 0, 1, 20000, 32767})
            first.push_back(static_cast<int16_t>(a)), second.push_back(static_cast<int16_t>(b));
    const int frames = static_cast<int>(first.size());
    for (int volume = 0; volume <= Mixer::MaxVolume; ++volume) {
        // A new mixer for each loudness starts both one-shots at their first sample, with no state
        // left from the previous round.
        Mixer mixer;
        mixer.SetChannelCount(2);
        mixer.Start(0, first.data(), first.size(), false);
        mixer.Start(1, second.data(), second.size(), false);
        mixer.SetVolume(0, volume);
        // While the first channel rises from silence to full, the second falls from full to half,
        // so the two loudnesses vary together and the sum is tested at many ratios.
        mixer.SetVolume(1, Mixer::MaxVolume - volume / 2);
        const std::vector<int16_t> ours = MixOnce(mixer, frames);

        // SDL's call adds to what the destination already holds, so this must start as silence and
        // take the channels in the mixer's order.
        std::vector<int16_t> sdl(first.size(), 0);
        auto* to = reinterpret_cast<Uint8*>(sdl.data());
        SDL_MixAudioFormat(to, reinterpret_cast<const Uint8*>(first.data()), AUDIO_S16SYS,
                           static_cast<Uint32>(frames * 2), volume);
        SDL_MixAudioFormat(to, reinterpret_cast<const Uint8*>(second.data()), AUDIO_S16SYS,
                           static_cast<Uint32>(frames * 2), Mixer::MaxVolume - volume / 2);
        ASSERT_EQ(ours, sdl) << "loudness " << volume;
    }
}

// Channels of different lengths, loops, loudness and pauses, mixed into a buffer holding old data
// (the device's is not cleared for us), against SDL's mixing call adding each channel in turn into
// silence: where an earlier channel ends, a later one still sounds on silence, and past every
// channel the buffer is silent.
struct LayoutChannel {
    int length;
    bool loop;
    int volume;
    bool paused = false;
};

struct LayoutCase {
    const char* what;
    std::vector<LayoutChannel> channels;
    int master = Mixer::MaxVolume;
};

// GoogleTest finds this through the namespace of LayoutCase, so it has to stay beside the type; a
// failing case is then reported by its description.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.what;
}

class MixerLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(MixerLayoutTest, EachChannelAddsOverItsOwnLengthOnly) {
    const LayoutCase& c = GetParam();
    constexpr int Frames = 300;
    std::vector<std::vector<int16_t>> clips;
    Mixer mixer;
    mixer.SetChannelCount(static_cast<int>(c.channels.size()));
    mixer.SetMasterVolume(c.master);
    for (size_t i = 0; i < c.channels.size(); ++i) {
        // A repeatable pattern that differs by channel: channel 0 begins -30000, -22081 and
        // channel 1 begins at 14728. The modulus keeps values within -30000 to 30000, which fits
        // 16 bits.
        std::vector<int16_t> clip(static_cast<size_t>(c.channels[i].length));
        for (size_t j = 0; j < clip.size(); ++j)
            clip[j] = static_cast<int16_t>((static_cast<int>(j * 7919 + i * 104729) % 60001) - 30000);
        clips.push_back(std::move(clip));
    }
    for (size_t i = 0; i < c.channels.size(); ++i) {
        const int channel = static_cast<int>(i);
        mixer.Start(channel, clips[i].data(), clips[i].size(), c.channels[i].loop);
        mixer.SetVolume(channel, c.channels[i].volume);
        // Pausing has to follow Start, because a channel that is not playing cannot be paused.
        mixer.Pause(channel, c.channels[i].paused);
    }
    // The nonzero fill shows up in the comparison wherever Mix leaves a sample unwritten,
    // including the case with no channels at all.
    std::vector<int16_t> ours(Frames, 0x5a5a);
    mixer.Mix(reinterpret_cast<uint8_t*>(ours.data()), Frames * 2);

    std::vector<int16_t> sdl(Frames, 0);
    for (size_t i = 0; i < c.channels.size(); ++i) {
        const LayoutChannel& ch = c.channels[i];
        if (ch.paused) continue;
        std::vector<int16_t> heard;
        // Builds what the channel contributes: a one-shot stops at its length, while a loop of 70
        // goes round four times and ends 20 samples into the fifth. A looping case needs a length
        // above zero for the remainder.
        for (int j = 0; j < Frames && (ch.loop || j < ch.length); ++j)
            heard.push_back(clips[i][static_cast<size_t>(j % ch.length)]);
        // Master and channel loudness are multiplied before the whole-number division, so 33 and
        // 77 give 2541 / 128 = 19. Dividing first would round differently and break the match.
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(sdl.data()), reinterpret_cast<const Uint8*>(heard.data()),
                           AUDIO_S16SYS, static_cast<Uint32>(heard.size() * 2),
                           c.master * ch.volume / Mixer::MaxVolume);
    }
    EXPECT_EQ(ours, sdl) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixerLayoutTest,
    testing::Values(LayoutCase{"nothing plays", {}},
                    LayoutCase{"a short sound, then a longer one", {{40, false, 128}, {250, false, 90}}},
                    LayoutCase{"a long sound, then a shorter one", {{250, false, 90}, {40, false, 128}}},
                    LayoutCase{"a short sound, then a short loop", {{40, false, 128}, {70, true, 100}}},
                    LayoutCase{"one at no loudness first", {{300, true, 0}, {120, false, 128}}},
                    LayoutCase{"a paused one first", {{300, true, 128, true}, {120, false, 64}}},
                    LayoutCase{"three that clip", {{100, false, 128}, {200, false, 128}, {300, true, 128}}},
                    LayoutCase{"muted", {{300, true, 128}, {100, false, 128}}, 0},
                    LayoutCase{"under a quiet master", {{60, false, 128}, {300, true, 77}}, 33}));

struct AudibleCase {
    const char* what;
    int master;
    int volume;
    bool paused;
    bool audible;
};

class MixerAudibleTest : public testing::TestWithParam<AudibleCase> {};

// Audible and Playing are separate questions: muting, zero loudness or a pause makes the channel
// unheard, yet it keeps its sound and can be heard again later.
TEST_P(MixerAudibleTest, OnlyAnUnpausedChannelAboveNoLoudnessIsHeard) {
    const AudibleCase& c = GetParam();
    const std::vector<int16_t> clip(100, 500);
    Mixer mixer;
    mixer.SetChannelCount(1);
    EXPECT_FALSE(mixer.Audible()) << "nothing started";
    mixer.Start(0, clip.data(), clip.size(), true);
    mixer.SetVolume(0, c.volume);
    mixer.SetMasterVolume(c.master);
    mixer.Pause(0, c.paused);
    EXPECT_EQ(mixer.Audible(), c.audible) << c.what;
    EXPECT_TRUE(mixer.Playing(0)) << c.what << ": a paused or silent channel still holds its sound";
    EXPECT_EQ(mixer.PausedCount(), c.paused ? 1 : 0) << c.what;
}

// In the last case, scaling 1 by 1 as the layout test does would round down to 0, yet the channel
// must count as audible. Audible therefore cannot be judged from that rounded product.
INSTANTIATE_TEST_SUITE_P(Cases, MixerAudibleTest,
                         testing::Values(AudibleCase{"playing", 128, 128, false, true},
                                         AudibleCase{"muted", 0, 128, false, false},
                                         AudibleCase{"at no loudness", 128, 0, false, false},
                                         AudibleCase{"paused", 128, 128, true, false},
                                         AudibleCase{"quiet but heard", 1, 1, false, true}));

// The paused buffer is silent and uses up no samples, so playback resumes at 3 rather than past
// the end.
TEST(MixerTest, PausingKeepsThePlaceAndHaltingIsNotPaused) {
    const std::vector<int16_t> clip{1, 2, 3, 4};
    Mixer mixer;
    mixer.SetChannelCount(1);
    mixer.Start(0, clip.data(), clip.size(), false);
    EXPECT_EQ(MixOnce(mixer, 2), (std::vector<int16_t>{1, 2}));
    mixer.Pause(0, true);
    EXPECT_EQ(MixOnce(mixer, 2), (std::vector<int16_t>{0, 0}));
    mixer.Pause(0, false);
    EXPECT_EQ(MixOnce(mixer, 2), (std::vector<int16_t>{3, 4}));
    // The one-shot has reached its last sample, so the clip is started again, looping this time so
    // that only the halt can end it. Channel -1 halts every channel.
    mixer.Start(0, clip.data(), clip.size(), true);
    mixer.Halt(-1);
    mixer.Pause(0, true);
    EXPECT_FALSE(mixer.Paused(0)) << "a channel that does not play cannot be paused";
}

} // namespace
