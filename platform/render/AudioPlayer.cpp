/*
 * Plays sounds through OpenAL: a clip name becomes synthesized samples, then a cached buffer, then
 * a voice that sounds it. Short sounds share a fixed pool of voices, while each looping clip holds
 * a voice of its own, so effects cannot cut music off. open() must succeed first; until then the
 * null context turns the other public calls into no-ops. Pausing acts on both groups of voices,
 * muting on the loops alone.
 */
#ifndef __EMSCRIPTEN__ // the browser plays through AudioPlayerWeb.cpp

#include "platform/render/AudioPlayer.h"

#include <algorithm>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/engine/Log.h"
#include "platform/engine/Render.h"
#include "platform/render/Sounds.h"

namespace cbx::render {

AudioPlayer::~AudioPlayer() {
    if (!context_)
        return;
    // Voices go before buffers, since OpenAL refuses to delete a buffer still attached to a
    // source. The context must then stop being current before it is destroyed, and the device
    // closes last.
    for (unsigned s : sources_)
        alSourceStop(s);
    for (auto& [clip, voice] : loops_) {
        alSourceStop(voice);
        alDeleteSources(1, &voice);
    }
    if (!sources_.empty())
        alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (auto& [name, buffer] : buffers_)
        alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool AudioPlayer::open(DebugLog& log) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        log.write("audio: no sound device found, the game runs silent");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        log.write("audio: the sound device could not be started, the game runs silent");
        return false;
    }
    // The members are set only once both device and context work, so a failed open() leaves
    // nothing for the destructor to release.
    device_ = device;
    context_ = context;
    open_ = true;
    sources_.resize(16);
    alGenSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    return true;
}

unsigned AudioPlayer::bufferFor(const std::string& clip) {
    auto it = buffers_.find(clip);
    if (it != buffers_.end())
        return it->second;
    const std::vector<std::int16_t> samples = synthesizeSound(clip);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples, so the local vector may go. The size is in bytes: 1000 samples
    // give 2000.
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), kSoundSampleRate);
    buffers_[clip] = buffer;
    return buffer;
}

void AudioPlayer::play(const AudioSource& source) {
    if (!context_)
        return;
    if (source.loop) {
        // A loop asked for again (the next level's scene) goes on; it never takes a voice
        // that the game's short sounds use.
        auto [it, made] = loops_.try_emplace(source.clip, 0u);
        if (made)
            alGenSources(1, &it->second);
        ALint state = 0;
        alGetSourcei(it->second, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED)
            return;
        alSourcei(it->second, AL_BUFFER, static_cast<ALint>(bufferFor(source.clip)));
        // Kept even while muted, so a loop started silently can later return to its own volume.
        loopVolumes_[source.clip] = source.volume;
        alSourcef(it->second, AL_GAIN, muted_ ? 0.0f : source.volume);
        alSourcei(it->second, AL_LOOPING, AL_TRUE);
        alSourcePlay(it->second);
        return;
    }
    // The first idle voice plays it; with all busy, the oldest voice is reused.
    ALuint voice = sources_.front();
    for (ALuint s : sources_) {
        ALint state = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            voice = s;
            break;
        }
    }
    // Moves the chosen voice, and those searched before it, to the back: with 1 busy and 2 idle,
    // [1, 2, 3] becomes [3, 1, 2].
    std::rotate(sources_.begin(), std::find(sources_.begin(), sources_.end(), voice) + 1,
                sources_.end());
    // A source accepts a new buffer only when it is neither playing nor paused.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(bufferFor(source.clip)));
    alSourcef(voice, AL_PITCH, source.pitch > 0.0f ? source.pitch : 1.0f);
    alSourcef(voice, AL_GAIN, source.volume);
    alSourcei(voice, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(voice);
}

void AudioPlayer::setPaused(bool paused) {
    if (!context_)
        return;
    std::vector<ALuint> voices = sources_;
    for (auto& [clip, voice] : loops_)
        voices.push_back(voice);
    for (ALuint s : voices) {
        ALint state = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING)
            alSourcePause(s);
        // Only paused voices resume; finished sounds stay stopped.
        if (!paused && state == AL_PAUSED)
            alSourcePlay(s);
    }
}

void AudioPlayer::setMusicMuted(bool muted) {
    if (!context_ || muted == muted_)
        return;
    // Muted loops keep running at gain 0, so music returns further along, not from its start.
    muted_ = muted;
    for (auto& [clip, voice] : loops_)
        alSourcef(voice, AL_GAIN, muted ? 0.0f : loopVolumes_[clip]);
}

} // namespace cbx::render

#endif
