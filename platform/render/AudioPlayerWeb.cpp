// The browser's AudioPlayer: the scene's sounds straight through Web Audio. The same voices as
// the desktop's OpenAL player (16 for short sounds, the oldest reused when all are busy; one
// of its own per looping clip), without OpenAL's JavaScript emulation in the download.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "platform/engine/Log.h"
#include "platform/engine/Render.h"
#include "platform/render/AudioPlayer.h"
#include "platform/render/Sounds.h"

namespace {

// clang-format off
EM_JS(int, colorbox_audio_open, (), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try { context = new Context(); } catch (e) { return 0; }
    var master = context.createGain();
    master.connect(context.destination);
    // The music goes through a gain of its own, so its setting leaves the short sounds alone.
    var music = context.createGain();
    music.connect(master);
    // Quoted names: the minifier keeps them, so the page's tests can look in.
    Module['colorboxAudio'] = {'context': context, 'master': master, 'music': music, 'buffers': [], 'voices': [], 'loops': {}};
    // Made on a touch it runs at once; some browsers still want the resume.
    if (context.state !== 'running') context.resume();
    return 1;
});

EM_JS(void, colorbox_audio_close, (), {
    var audio = Module['colorboxAudio'];
    if (audio) audio['context'].close();
    Module['colorboxAudio'] = null;
});

EM_JS(int, colorbox_audio_buffer, (const short* samples, int count, int rate), {
    var audio = Module['colorboxAudio'];
    var buffer = audio['context'].createBuffer(1, count, rate);
    var out = buffer.getChannelData(0);
    for (var i = 0; i < count; ++i) out[i] = HEAP16[(samples >> 1) + i] / 32768;
    audio['buffers'].push(buffer);
    return audio['buffers'].length - 1;
});

// Plays buffer `index`; a loop plays once per buffer and goes on while one of it sounds.
EM_JS(void, colorbox_audio_play, (int index, float pitch, float volume, int loop), {
    var audio = Module['colorboxAudio'];
    if (loop && audio['loops'][index]) return;
    var context = audio['context'];
    var source = context.createBufferSource();
    source.buffer = audio['buffers'][index];
    source.playbackRate.value = pitch;
    source.loop = !!loop;
    var gain = context.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(loop ? audio['music'] : audio['master']);
    if (loop) {
        audio['loops'][index] = source;
    } else {
        // The oldest of sixteen short sounds gives way to the new one.
        if (audio['voices'].length >= 16) audio['voices'].shift().stop();
        audio['voices'].push(source);
        source.onended = function() {
            var at = audio['voices'].indexOf(source);
            if (at >= 0) audio['voices'].splice(at, 1);
        };
    }
    source.start();
});

EM_JS(void, colorbox_audio_pause, (int paused), {
    var context = Module['colorboxAudio']['context'];
    if (paused) context.suspend(); else context.resume();
});

EM_JS(void, colorbox_audio_mute_music, (int muted), {
    Module['colorboxAudio']['music'].gain.value = muted ? 0 : 1;
});
// clang-format on

} // namespace

namespace cbx::render {

AudioPlayer::~AudioPlayer() {
    if (open_)
        colorbox_audio_close();
}

bool AudioPlayer::open(DebugLog& log) {
    if (!colorbox_audio_open()) {
        log.write("audio: no sound device found, the game runs silent");
        return false;
    }
    open_ = true;
    return true;
}

unsigned AudioPlayer::bufferFor(const std::string& clip) {
    auto it = buffers_.find(clip);
    if (it != buffers_.end())
        return it->second;
    const std::vector<std::int16_t> samples = synthesizeSound(clip);
    const auto buffer = static_cast<unsigned>(
        colorbox_audio_buffer(samples.data(), static_cast<int>(samples.size()), kSoundSampleRate));
    buffers_[clip] = buffer;
    return buffer;
}

void AudioPlayer::play(const AudioSource& source) {
    if (!open_)
        return;
    // A loop keeps its own speed; a short sound's pitch 0 means "as made".
    const float pitch = source.loop || source.pitch <= 0.0f ? 1.0f : source.pitch;
    colorbox_audio_play(static_cast<int>(bufferFor(source.clip)), pitch, source.volume,
                        source.loop ? 1 : 0);
}

void AudioPlayer::setPaused(bool paused) {
    if (open_)
        colorbox_audio_pause(paused ? 1 : 0);
}

void AudioPlayer::setMusicMuted(bool muted) {
    if (!open_ || muted == muted_)
        return;
    muted_ = muted;
    colorbox_audio_mute_music(muted ? 1 : 0);
}

} // namespace cbx::render

#endif
