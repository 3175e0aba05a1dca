/*
 * Turns a container's ball slots into a list of colours that tests can compare in one go.
 */
#include "tests/level/LevelFixture.h"

#include "Assets/ballScript.h"

using cbx::game::ballScript;
using cbx::game::containerScript;

std::vector<int> LevelTest::slots(const containerScript& c) {
    std::vector<int> result;
    for (const auto& slot : c.balls) {
        auto* ball = slot.get<ballScript>();
        result.push_back(ball ? ball->ballColor : -1);
    }
    return result;
}
