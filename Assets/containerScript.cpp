/*
 * Fills a container with balls when it starts, in one of three ways: drawn at random, from preset
 * counts of one colour, or as a container already standing on a cell. Each way creates its balls
 * through makeBall(), which does not touch the colour counts. The random filling therefore ends
 * with colorCountCheck(), while the other two read firstColorCount and firstColor as given, so
 * these must be set before start() runs.
 */
#include "Assets/containerScript.h"

#include <cassert>

#include "Assets/ballScript.h"
#include "Assets/boxPlaceScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/levelControllerScript.h"
#include "platform/engine/Engine.h"

namespace cbx::game {

void containerScript::start() {
    gameController = engine().find("gameController");
    levelController = engine().find("levelController");
    if (engine().prefs().getInt("level") >= 4)
        colorLimit = 5;
    if (random && !startOnScene)
        ballSummon();
    if (!random && !startOnScene)
        ballSummonFailSpecial();
    // A container that starts on the board skips the drag and landing, so its placed flag and its
    // cell's empty flag are set here.
    if (startOnScene) {
        active = false;
        placed = true;
        if (auto* cell = selectedBoxPlace.get<boxPlaceScript>())
            cell->empty = false;
        ballSummonContOnScene();
    }
}

void containerScript::ballSummon() {
    auto* layout = levelController.get<levelControllerScript>();
    const std::int32_t ballCount = layout ? layout->ballCount : 0;
    // More balls made so far means more colours: at 130 the addition is 2, so a colorLimit of 4
    // gives six colours, indices 0 to 5. At 90 or fewer the template's own addition stays, capped
    // at 8.
    if (ballCount > 90)
        colorLimitAdd = 1;
    if (ballCount > 120)
        colorLimitAdd = 2;
    if (ballCount > 180)
        colorLimitAdd = 3;
    else if (colorLimitAdd > 8)
        colorLimitAdd = 8;
    const std::int32_t colors = colorLimit + colorLimitAdd;
    assert(colors >= 2 && "containerScript: colorLimit + colorLimitAdd must be at least 2 so "
                          "two different colours can be drawn; fix the container template");
    // Four slots are the least for which the range 3 to size - 1 drawn below is not empty.
    assert(balls.size() >= 4 && "containerScript: the template needs nine ball slots");
    auto& random = engine().random();
    ballSelection = random.range(0, colors - 1);
    // Two colours are always in play (colorLimit + colorLimitAdd >= 2), so this ends.
    do {
        ballSelection2 = random.range(0, colors - 1);
    } while (ballSelection2 == ballSelection);
    // With nine slots this draws 3 to 8 balls, so a new container is never full. The second count
    // stays below the first, which leaves at least one ball of the first colour.
    ballSummonCount = random.range(3, static_cast<std::int32_t>(balls.size()) - 1);
    ballSummonCount2 = random.range(0, ballSummonCount - 1);
    const std::int32_t s = random.range(0, 1);
    for (int i = 0; i < ballSummonCount; ++i) {
        if (i < ballSummonCount - ballSummonCount2) {
            makeBall(i, ballSelection);
        } else {
            // On a draw of 1 the second colour is left out: with counts 6 and 2, slots 0 to 3 are
            // filled and 4 and 5 stay empty.
            if (s == 1)
                break;
            makeBall(i, ballSelection2);
        }
        if (layout)
            ++layout->ballCount;
    }
    colorCountCheck();
}

void containerScript::ballSummonFailSpecial() {
    for (int i = 0; i < firstColorCount && i < static_cast<int>(balls.size()); ++i)
        makeBall(i, firstColor);
}

void containerScript::ballSummonContOnScene() {
    if (auto* controller = gameController.get<gameControllerScript>())
        controller->failCheckListAdd(objectRef());
    const int slots = static_cast<int>(balls.size());
    for (int i = 0; i < firstColorCount && i < slots; ++i)
        makeBall(i, firstColor);
    // With counts 3 and 2, this loop passes over the filled slots 0 to 2 and puts the second
    // colour into 3 and 4.
    for (int i = 0; i < firstColorCount + secondColorCount && i < slots; ++i)
        if (!balls[i])
            makeBall(i, secondColor);
}

// Recounts from the slots in order and relies on the colours being grouped. Colours 2, 2, 5, 2
// give two of colour 2 and one of colour 5; the last ball is not counted.
void containerScript::colorCountCheck() {
    firstColorCount = 0;
    secondColorCount = 0;
    for (const auto& slot : balls) {
        auto* ball = slot.get<ballScript>();
        if (!ball)
            continue;
        const std::int32_t x = ball->ballColor;
        if (secondColorCount > 0) {
            if (x == secondColor)
                ++secondColorCount;
        } else if (firstColorCount > 0) {
            if (x == firstColor) {
                ++firstColorCount;
            } else {
                secondColor = x;
                secondColorCount = 1;
            }
        } else {
            firstColor = x;
            firstColorCount = 1;
        }
    }
    // Replaces a leftover second colour, which could otherwise still match a neighbour's colour.
    if (secondColorCount == 0)
        secondColor = kNoColor;
}

void containerScript::notRandomBallSUmmon() {
    for (int i = 0; i < ballSummonCount && i < ballSummonCount - ballSummonCount2; ++i)
        makeBall(i, ballSelection);
    colorCountCheck();
}

// Does nothing for a slot out of range or without an anchor. An earlier ball in the slot is not
// destroyed, only its reference is overwritten, so callers should pass an empty slot.
void containerScript::makeBall(int slot, std::int32_t color) {
    if (slot < 0 || slot >= static_cast<int>(balls.size()) ||
        slot >= static_cast<int>(ballPlaces.size()) || !ballPlaces[slot])
        return;
    cbx::ObjectRef clone =
        engine().instantiate(ballPref, ballPlaces[slot]->position(), std::nullopt, objectRef());
    balls[slot] = clone;
    auto* ball = clone.get<ballScript>();
    if (!ball)
        return;
    ball->ballColor = color;
    // A colour without a material is still stored in ballColor; the ball just keeps the prefab's
    // look.
    if (color >= 0 && color < static_cast<std::int32_t>(mats.size()))
        if (auto* renderer = ball->ballInside.get<cbx::MeshRenderer>())
            renderer->material = mats[color];
}

} // namespace cbx::game
