#pragma once
// Animation controller: bool flags, named states with clips, playback speed.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Callback.h"
#include "platform/engine/Component.h"

namespace cbx {

struct AnimEvent {
    double time = 0.0; // seconds into the clip
    Callback<void(Object&)> fire;
};

struct AnimClip {
    double duration = 0.0; // seconds at speed 1
    bool loop = false;
    // Applied every frame with the normalised time 0..1 (looping clips wrap).
    Callback<void(Object&, float)> apply;
    std::vector<AnimEvent> events;
};

// Switch to `to` when `flag` changes to `value` while in state `from` ("" = from any state).
struct AnimTransition {
    std::string from;
    std::string flag;
    bool value = true;
    std::string to;
};

class Animator : public Component {
  public:
    void addState(const std::string& state, AnimClip clip);
    void addTransition(AnimTransition transition);

    // Setting a flag to the value it already holds changes nothing (no transition fires).
    void setBool(const std::string& flag, bool value);
    bool getBool(const std::string& flag) const;
    // Starts the named state from its beginning; an unknown state is logged and ignored.
    void play(const std::string& state);

    const std::string& state() const { return state_; }
    double stateTime() const { return time_; }
    float speed = 1.0f;
    std::string defaultState; // played at start-up when set

    void start() override;
    void update() override;

  private:
    void enter(const std::string& state);
    std::map<std::string, AnimClip> clips_;
    std::vector<AnimTransition> transitions_;
    std::map<std::string, bool> flags_;
    std::string state_;
    // The clip of state_, looked up once on entering (map nodes stay put; addState of an
    // existing name replaces the clip in its node).
    const AnimClip* clip_ = nullptr;
    double time_ = 0.0;
    bool finished_ = false;
    bool entered_ = false; // entered since the last update: events at time 0 are still due
};

} // namespace cbx
