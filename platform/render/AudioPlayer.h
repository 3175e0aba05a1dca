#pragma once
// Plays the scene's audio sources: through OpenAL on the desktop (AudioPlayer.cpp), through the
// browser's Web Audio on the page (AudioPlayerWeb.cpp). Without a sound device the game runs
// silent after one log line; nothing else changes.
#include <map>
#include <string>
#include <vector>

namespace cbx {
class AudioSource;
class DebugLog;
} // namespace cbx

namespace cbx::render {

class AudioPlayer {
  public:
    AudioPlayer() = default;
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens the default device; false (and one line in `log`) when there is none.
    bool open(DebugLog& log);
    bool isOpen() const { return open_; }
    void play(const AudioSource& source);
    // Pauses every sound (the page is hidden) and resumes it.
    void setPaused(bool paused);
    // Silences the looping music now playing (the player turned music off) and lets it be
    // heard again; apart from the pause, so a hidden page and the setting never undo each
    // other. Short sounds follow the effects setting where they start (AudioSource::play).
    void setMusicMuted(bool muted);

  private:
    unsigned bufferFor(const std::string& clip);
    bool open_ = false;
    std::map<std::string, unsigned> buffers_;
#ifndef __EMSCRIPTEN__        // OpenAL's; the browser keeps its voices in the page's script
    void* device_ = nullptr;  // ALCdevice*
    void* context_ = nullptr; // ALCcontext*
    std::vector<unsigned> sources_;
    std::map<std::string, unsigned> loops_; // one voice of its own per looping clip
    std::map<std::string, float> loopVolumes_;
#endif
    bool muted_ = false;
};

} // namespace cbx::render
