/*
 * Plays tones through two threads: PlayTone queues them on the program's thread, and Feed renders
 * the queue into each buffer the device hands back. The lock guards the queue and the position and
 * time of the last rendering, while the event wakes the feeder. The device is opened once at most,
 * as tried stays set after a failure or a close.
 */
#include "platform/win32/win32_speaker.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace velm {

namespace {

void Fill(Win32Speaker& s, WAVEHDR& header, std::vector<std::int16_t>& out) {
    {
        // Held for the rendering alone, so PlayTone never waits for the conversion or the device.
        const std::lock_guard<std::mutex> held(s.lock);
        s.renderedPosition = s.speaker.position;
        s.renderedTime = std::chrono::steady_clock::now();
        RenderSpeaker(s.speaker, std::span<float>(s.rendered));
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(s.rendered[i], -1.0f, 1.0f) * 32767.0f);
    // Cleared before the write, so that the flag, when next set, means the device has finished.
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    ::waveOutWrite(s.device, &header, sizeof header);
}

// Keeps every buffer queued: each one the device hands back is rendered anew.
void Feed(Win32Speaker* s) {
    while (!s->stopping) {
        ::WaitForSingleObject(s->done, INFINITE);
        // Several buffers handed back may set the event just once, so each wake looks at all
        // headers.
        for (int i = 0; i < kWaveBuffers && !s->stopping; ++i)
            if (s->headers[i].dwFlags & WHDR_DONE) Fill(*s, s->headers[i], s->samples[i]);
    }
}

std::string WaveError(MMRESULT result) {
    wchar_t text[MAXERRORLENGTH] = L"";
    ::waveOutGetErrorTextW(result, text, MAXERRORLENGTH);
    std::string out;
    for (const wchar_t* c = text; *c; ++c) out += *c < 128 ? static_cast<char>(*c) : '?';
    return out.empty() ? "error " + std::to_string(result) : out;
}

}  // namespace

void OpenSpeaker(Win32Speaker& s) {
    s.tried = true;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kSampleRate * 2;
    s.done = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const MMRESULT result = ::waveOutOpen(&s.device, WAVE_MAPPER, &format,
                                          reinterpret_cast<DWORD_PTR>(s.done), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
        std::fprintf(stderr, "velmapp: no sound (%s); running silently\n", WaveError(result).c_str());
        s.device = nullptr;
        ::CloseHandle(s.done);
        s.done = nullptr;
        return;
    }
    s.rendered.assign(kWaveBufferSamples, 0.0f);
    for (int i = 0; i < kWaveBuffers; ++i) {
        s.samples[i].assign(kWaveBufferSamples, 0);
        WAVEHDR& h = s.headers[i];
        h = WAVEHDR{};
        // The device reads straight from this vector, which must not be resized while the header
        // is prepared.
        h.lpData = reinterpret_cast<LPSTR>(s.samples[i].data());
        h.dwBufferLength = kWaveBufferSamples * 2;
        ::waveOutPrepareHeader(s.device, &h, sizeof h);
        h.dwFlags |= WHDR_DONE;  // for the feeder to fill
    }
    s.stopping = false;
    // Started last, since the feeder uses the device and headers without the lock.
    s.feeder = std::thread(Feed, &s);
    ::SetEvent(s.done);
}

void CloseSpeaker(Win32Speaker& s) {
    if (!s.device) return;
    // The order matters: the flag, then the event to end the feeder's endless wait, then the join,
    // so that nothing is written after the reset. The reset hands back queued buffers, which could
    // not be unprepared otherwise.
    s.stopping = true;
    ::SetEvent(s.done);
    s.feeder.join();
    ::waveOutReset(s.device);
    for (WAVEHDR& h : s.headers) ::waveOutUnprepareHeader(s.device, &h, sizeof h);
    ::waveOutClose(s.device);
    ::CloseHandle(s.done);
    s.device = nullptr;
    s.done = nullptr;
}

void PlayTone(Win32Speaker& s, int frequency, double durationTicks) {
    if (!s.tried && !s.muted) OpenSpeaker(s);
    if (!s.device) return;
    const std::lock_guard<std::mutex> held(s.lock);
    // Now, in samples: the last buffer's start plus the time since, then the
    // queued buffers later, when the device plays what is rendered next.
    std::int64_t at = 0;
    if (s.renderedTime != std::chrono::steady_clock::time_point{}) {
        const auto since = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - s.renderedTime)
                               .count();
        // With position 4800 and 5000 microseconds gone, at is 4800 + 512 + 240 = 5552. The time's
        // share stops at 1024 samples, however late the feeder is.
        at = s.renderedPosition + kWaveBufferSamples +
             std::min<std::int64_t>(since * kSampleRate / 1000000, 2 * kWaveBufferSamples);
    }
    QueueTone(s.speaker, frequency, durationTicks, at);
}

bool SpeakerIdle(Win32Speaker& s) {
    if (!s.device) return true;
    const std::lock_guard<std::mutex> held(s.lock);
    return s.speaker.queue.empty() && s.speaker.level == 0;
}

}  // namespace velm
