/*
 * Waits five seconds after start, then activates up to six listed effects three seconds apart; an
 * empty or missing slot still takes its turn.
 */
#include "Assets/denemeScript.h"

#include "platform/engine/Object.h"

namespace cbx::game {

namespace {
constexpr int kShown = 6;
}

void denemeScript::start() { startRoutine(baslaDeneme()); }

cbx::Routine denemeScript::baslaDeneme() {
    co_await cbx::wait(5.0);
    for (int i = 0; i < kShown; ++i) {
        if (i < static_cast<int>(efekt.size()) && efekt[i])
            efekt[i]->setActive(true);
        co_await cbx::wait(3.0);
    }
}

} // namespace cbx::game
