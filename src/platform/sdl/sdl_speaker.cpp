#include "platform/sdl/sdl_speaker.h"

#include <cstdio>

namespace velm {

namespace {

void RenderCallback(void* user, Uint8* stream, int bytes) {
    auto* speaker = static_cast<Speaker*>(user);
    RenderSpeaker(*speaker, std::span<float>(reinterpret_cast<float*>(stream),
                                             static_cast<std::size_t>(bytes) / sizeof(float)));
}

}  // namespace

void OpenSpeaker(SdlSpeaker& speaker) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "velmapp: no sound (%s); running silently\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 11 ms: a tone starts within that of its call
    want.callback = RenderCallback;
    want.userdata = &speaker.speaker;
    SDL_AudioSpec have{};
    speaker.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (speaker.device == 0) {
        std::fprintf(stderr, "velmapp: no sound (%s); running silently\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(speaker.device, 0);
}

void CloseSpeaker(SdlSpeaker& speaker) {
    if (speaker.device == 0) return;
    SDL_CloseAudioDevice(speaker.device);
    speaker.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void PlayTone(SdlSpeaker& speaker, int frequency, double durationTicks) {
    if (speaker.device == 0) return;
    SDL_LockAudioDevice(speaker.device);
    QueueTone(speaker.speaker, frequency, durationTicks);
    SDL_UnlockAudioDevice(speaker.device);
}

bool SpeakerIdle(SdlSpeaker& speaker) {
    if (speaker.device == 0) return true;
    SDL_LockAudioDevice(speaker.device);
    const bool idle = speaker.speaker.queue.empty() && speaker.speaker.level == 0;
    SDL_UnlockAudioDevice(speaker.device);
    return idle;
}

}  // namespace velm
