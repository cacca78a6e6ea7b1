#include "platform/speaker.h"

#include <algorithm>
#include <cmath>

#include "platform/tick_clock.h"

namespace velm {

namespace {

constexpr double kSamplesPerTick =
    double{kSampleRate} * static_cast<double>(kMicrosPerPeriod) / 1e6 / static_cast<double>(kTicksPerPeriod);

// The residual that turns a naive step at phase 0 into a band-limited one.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1;
    }
    if (t > 1 - dt) {
        const double x = (t - 1) / dt;
        return x * x + x + x + 1;
    }
    return 0;
}

double SquareSample(double phase, double dt) {
    double half = phase + 0.5;
    if (half >= 1) half -= 1;
    // High in the first half period; judged by `half` so that rounding can
    // never put the falling edge's correction on the wrong side of it.
    const double naive = half >= 0.5 ? 1.0 : -1.0;
    return naive + PolyBlep(phase, dt) - PolyBlep(half, dt);
}

bool Audible(int frequency) {
    return frequency > 0 && frequency < kSampleRate / 2;
}

}  // namespace

void QueueTone(Speaker& speaker, int frequency, double durationTicks, std::int64_t at) {
    if (!(durationTicks > 0)) return;
    const auto begin = static_cast<double>(std::max(at, speaker.position));
    const double exactStart = std::max(begin, speaker.queuedEnd);
    speaker.queuedEnd = exactStart + durationTicks * kSamplesPerTick;
    const ToneEvent tone{frequency, std::llround(exactStart), std::llround(speaker.queuedEnd)};
    if (tone.end > tone.start) speaker.queue.push_back(tone);
}

void RenderSpeaker(Speaker& speaker, std::span<float> out) {
    constexpr float fade = 1.0f / kSpeakerRampSamples;
    for (float& sample : out) {
        const std::int64_t p = speaker.position++;
        while (!speaker.queue.empty() && speaker.queue.front().end <= p) speaker.queue.pop_front();
        bool sounding = false;
        if (!speaker.queue.empty() && speaker.queue.front().start <= p) {
            const ToneEvent& tone = speaker.queue.front();
            if (Audible(tone.frequency)) {
                sounding = true;
                speaker.step = static_cast<double>(tone.frequency) / kSampleRate;
            }
        }
        // Fade towards the target; while fading out the last tone goes on.
        speaker.level =
            sounding ? std::min(1.0f, speaker.level + fade) : std::max(0.0f, speaker.level - fade);
        if (speaker.level == 0) {
            sample = 0;
            speaker.phase = 0;
            continue;
        }
        sample =
            kSpeakerVolume * speaker.level * static_cast<float>(SquareSample(speaker.phase, speaker.step));
        speaker.phase += speaker.step;
        if (speaker.phase >= 1) speaker.phase -= 1;
    }
    while (!speaker.queue.empty() && speaker.queue.front().end <= speaker.position) speaker.queue.pop_front();
}

}  // namespace velm
