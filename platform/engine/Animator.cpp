#include "platform/engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace cbx {

void Animator::addState(const std::string& state, AnimClip clip) {
    clips_[state] = std::move(clip);
}

void Animator::addTransition(AnimTransition transition) {
    transitions_.push_back(std::move(transition));
}

void Animator::setBool(const std::string& flag, bool value) {
    if (getBool(flag) == value)
        return; // a burst must never play twice because its flag was set again
    flags_[flag] = value;
    for (const AnimTransition& t : transitions_) {
        if ((t.from.empty() || t.from == state_) && t.flag == flag && t.value == value) {
            enter(t.to);
            return;
        }
    }
}

bool Animator::getBool(const std::string& flag) const {
    auto it = flags_.find(flag);
    return it != flags_.end() && it->second;
}

void Animator::play(const std::string& state) { enter(state); }

void Animator::start() {
    // A play() or a transition before start-up already chose the state.
    if (!defaultState.empty() && state_.empty())
        enter(defaultState);
}

void Animator::enter(const std::string& state) {
    auto it = clips_.find(state);
    if (it == clips_.end()) {
        engine().log("Animator: no state named \"" + state + "\" on " + object().name);
        return;
    }
    state_ = state;
    clip_ = &it->second;
    time_ = 0.0;
    finished_ = false;
    entered_ = true;
    setUpdateAsleep(false);
}

void Animator::update() {
    if (state_.empty() || finished_ || !clip_) {
        setUpdateAsleep(true); // nothing to do until a state is entered
        return;
    }
    const AnimClip& clip = *clip_;
    const bool fresh = entered_;
    entered_ = false;

    const double previous = time_;
    time_ += engine().deltaTime() * static_cast<double>(speed);
    const double duration = clip.duration;

    float normalised = 1.0f;
    if (!clip.loop) {
        if (duration <= 0.0 || time_ >= duration) {
            time_ = std::max(duration, 0.0);
            finished_ = true;
        } else {
            normalised = static_cast<float>(time_ / duration);
        }
    } else if (duration > 0.0) {
        normalised = static_cast<float>(std::fmod(time_, duration) / duration);
        if (normalised >= 1.0f)
            normalised = 0.0f; // a hair before the end rounds to the wrap point
    }
    if (clip.apply)
        clip.apply(object(), normalised);
    if (entered_ || clip.events.empty())
        return; // apply() switched the state

    // Events whose time lies in (previous, now]; right after entering, time 0 counts too.
    // A looping clip covers its events once in every pass the interval spans.
    auto due = [&](double at) {
        return (at > previous || (fresh && at == previous)) && at <= time_;
    };
    const std::size_t count = clip.events.size();
    if (!clip.loop || duration <= 0.0) {
        for (std::size_t i = 0; i < count && !entered_; ++i)
            if (due(clip.events[i].time) && clip.events[i].fire)
                clip.events[i].fire(object());
        return;
    }
    const double firstPass = std::floor(previous / duration);
    const double lastPass = std::floor(time_ / duration);
    for (double pass = firstPass; pass <= lastPass && !entered_; ++pass)
        for (std::size_t i = 0; i < count && !entered_; ++i) {
            const double at = pass * duration + clip.events[i].time;
            if (due(at) && clip.events[i].fire)
                clip.events[i].fire(object());
        }
}

} // namespace cbx
