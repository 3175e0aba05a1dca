// The rescue that a continue buys: the dock is cleared, two placed containers are taken away by
// propellers and three rescue containers come to the dock, two of them made to complete a
// neighbour of a removed container.
#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace cbx::game {

namespace {

constexpr double kFirstPickWait = 1.0;
constexpr double kSecondPickWait = 0.5;

} // namespace

void gameControllerScript::failPropellerSummon() { startRoutine(failPropellerSummon2()); }

cbx::Routine gameControllerScript::failPropellerSummon2() {
    engine().log("propeller 1");
    propellerActive = true;
    co_await cbx::wait(kFirstPickWait);

    int launched = 0;
    // The propeller at slot `pick` of the fail list, after the chosen container has set the
    // colour of its rescue container.
    auto launchAt = [&](int pick, void (containerScript::*aroundSet)()) {
        failCont = failCheckList[pick];
        if (auto* chosen = failCont.get<containerScript>())
            (chosen->*aroundSet)();
        propellerLaunch();
        ++launched;
    };
    engine().log("propeller 2");
    failListRefill();
    const int firstRand = randomContainerPick(-1, true);
    if (firstRand >= 0) {
        engine().log("first rand " + std::to_string(firstRand));
        launchAt(firstRand, &containerScript::failAround1Set);
    } else {
        // Nothing on the board to take away: the player still gets the first rescue container.
        engine().log("first rand none");
        specialContainerSummon1();
    }
    co_await cbx::wait(kSecondPickWait);

    const int secondRand = randomContainerPick(firstRand);
    engine().log("second rand");
    if (secondRand >= 0)
        launchAt(secondRand, &containerScript::failAround2Set);
    else
        specialContainerSummon2();
    // No propeller took off, so no arrival will clear the flag.
    if (launched == 0)
        propellerActive = false;
}

void gameControllerScript::specialContainerSummon() {
    for (const auto& found : engine().findAllWithTag("container")) {
        auto* cont = found.get<containerScript>();
        if (!cont || cont->placed)
            continue;
        // One gliding onto a cell has already taken that cell; give it back.
        if (cont->moveToBoxPlace)
            if (auto* cell = cont->selectedBoxPlace.get<boxPlaceScript>())
                cell->empty = true;
        engine().destroy(found);
    }
    contCount = 0;
}

namespace {
void markRescue(containerScript* made) {
    if (made)
        made->rescue = true;
}
} // namespace

void gameControllerScript::specialContainerSummon1() {
    markRescue(oneColourContainerSummon(0, failContColor1, failContColor1Count));
}

void gameControllerScript::specialContainerSummon2() {
    markRescue(oneColourContainerSummon(1, failContColor2, failContColor2Count));
    auto& random = engine().random();
    const std::int32_t color = random.range(0, 4);
    const std::int32_t count = random.range(3, 7);
    markRescue(oneColourContainerSummon(2, color, count));
    contCount = 3;
}

} // namespace cbx::game
