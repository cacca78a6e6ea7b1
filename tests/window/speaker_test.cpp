#include "platform/speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velm {
namespace {

std::vector<float> Render(Speaker& speaker, std::size_t n, std::size_t chunk = 0) {
    std::vector<float> out(n);
    if (chunk == 0) chunk = n;
    for (std::size_t i = 0; i < n; i += chunk)
        RenderSpeaker(speaker, std::span<float>(out).subspan(i, std::min(chunk, n - i)));
    return out;
}

// Changes between positive and negative, passing through zero or not.
int SignChanges(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0, last = 0;
    for (std::size_t i = from; i < to; ++i) {
        const int sign = (s[i] > 0) - (s[i] < 0);
        if (sign == 0) continue;
        if (last != 0 && sign != last) ++n;
        last = sign;
    }
    return n;
}

// The closing beeps: five tones of 0.05 ticks, 131.8 samples each, asked
// for at (nearly) the same moment.
void QueueBeeps(Speaker& speaker, std::int64_t at) {
    for (const int f : {4000, 1000, 200, 6000, 15000}) QueueTone(speaker, f, 0.05, at);
}

std::vector<std::int64_t> Starts(const Speaker& speaker) {
    std::vector<std::int64_t> starts;
    for (const ToneEvent& t : speaker.queue) starts.push_back(t.start);
    if (!speaker.queue.empty()) starts.push_back(speaker.queue.back().end);
    return starts;
}

TEST(Speaker, BackToBackTonesTakeTheirExactSampleCounts) {
    Speaker speaker;
    QueueBeeps(speaker, 100);
    // 659 = 5 x 131.8, rounded: the shares are 132, 132, 131, 132, 132.
    EXPECT_EQ(Starts(speaker), (std::vector<std::int64_t>{100, 232, 364, 495, 627, 759}));

    Render(speaker, 700);
    EXPECT_EQ(speaker.queue.size(), 1u);  // the last tone is still playing
    Render(speaker, 100);
    EXPECT_TRUE(speaker.queue.empty());

    QueueTone(speaker, 1000, 1, 0);  // asked for in the past: starts now; a tick is 2,636.4 samples
    EXPECT_EQ(Starts(speaker), (std::vector<std::int64_t>{800, 3436}));
    QueueTone(speaker, 1000, 0, 5000);  // nothing
    EXPECT_EQ(speaker.queue.size(), 1u);
}

TEST(Speaker, TonesStartWhenAskedFor) {
    Speaker speaker;
    QueueTone(speaker, 2000, 0.1, 1000);  // 264 samples from sample 1000
    QueueTone(speaker, 2000, 0.1, 3000);  // after a pause
    const auto out = Render(speaker, 4000, 512);
    for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_GT(SignChanges(out, 1000, 1264), 15);
    for (std::size_t i = 1264 + kSpeakerRampSamples; i < 3000; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_GT(SignChanges(out, 3000, 3264), 15);
}

TEST(Speaker, ShortTonesSoundInOrder) {
    Speaker speaker;
    QueueBeeps(speaker, 0);
    const auto out = Render(speaker, 2000, 37);  // callbacks cut across the tones
    // Each tone's stretch holds its own frequency: 2 f n / 48000 sign changes.
    const std::size_t starts[] = {0, 132, 264, 395, 527, 659};
    const int frequencies[] = {4000, 1000, 200, 6000, 15000};
    for (int i = 0; i < 5; ++i) {
        const double expected = 2.0 * frequencies[i] * double(starts[i + 1] - starts[i]) / kSampleRate;
        EXPECT_NEAR(SignChanges(out, starts[i], starts[i + 1]), expected, 2.5) << frequencies[i] << " Hz";
    }
}

TEST(Speaker, FadesInAndOutWithoutClicks) {
    Speaker speaker;
    QueueTone(speaker, 1000, 0.2, 0);  // 527 samples
    const auto out = Render(speaker, 1000);
    EXPECT_LT(std::fabs(out[0]), 0.1f * kSpeakerVolume);
    float loudest = 0;
    for (std::size_t i = 100; i < 500; ++i) loudest = std::max(loudest, std::fabs(out[i]));
    EXPECT_NEAR(loudest, kSpeakerVolume, 0.05f * kSpeakerVolume);
    // After the tone the level falls to nothing within the ramp, step by step.
    for (std::size_t i = 527; i < 527 + kSpeakerRampSamples; ++i)
        EXPECT_LE(std::fabs(out[i]), kSpeakerVolume * (1.1f - float(i - 527) / kSpeakerRampSamples)) << i;
    for (std::size_t i = 527 + kSpeakerRampSamples; i < out.size(); ++i) EXPECT_EQ(out[i], 0.0f) << i;
}

TEST(Speaker, SilentFrequenciesKeepTheirTime) {
    Speaker speaker;
    QueueTone(speaker, 0, 0.1, 0);      // a rest of 264 samples
    QueueTone(speaker, 30000, 0.1, 0);  // beyond hearing: silence too
    QueueTone(speaker, 2000, 0.1, 0);
    const auto out = Render(speaker, 1000);
    for (std::size_t i = 0; i < 527; ++i) EXPECT_EQ(out[i], 0.0f) << i;
    EXPECT_GT(SignChanges(out, 527, 791), 15);
}

TEST(Speaker, SilenceWhenNothingIsQueued) {
    Speaker speaker;
    for (const float s : Render(speaker, 256)) EXPECT_EQ(s, 0.0f);
}

}  // namespace
}  // namespace velm
