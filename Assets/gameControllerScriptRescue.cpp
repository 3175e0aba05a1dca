// The rescue that a continue buys: the dock is cleared, two placed containers are taken away by
// propellers and three rescue containers come to the dock, two of them made to complete a
// neighbour of a removed container.
#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace {

constexpr float kSpawnOffsetX = 12.0f;
constexpr double kFirstPickWait = 1.0;
constexpr double kSecondPickWait = 0.5;

// A rescue container at dock position `dock` holding `count` balls of `color`.
void summonRescueContainer(gameControllerScript& game, int dock, std::int32_t color,
                           std::int32_t count) {
    if (dock >= static_cast<int>(game.contFirstPlace.size()))
        return;
    const cbx::Vec3 place = game.contFirstPlace[dock];
    cbx::ObjectRef clone =
        game.engine().instantiate(game.containerPref, place + cbx::Vec3(kSpawnOffsetX, 0.0f, 0.0f));
    auto* cont = clone.get<containerScript>();
    if (!cont)
        return;
    cont->random = false;
    cont->firstColor = color;
    cont->firstColorCount = count;
    cont->secondColor = containerScript::kNoColor;
    cont->secondColorCount = 0;
    cont->firstPlace = place;
    cont->moveToFirstPlace = true;
}

} // namespace

void gameControllerScript::failPropellerSummon() { startRoutine(failPropellerSummon2()); }

cbx::Routine gameControllerScript::failPropellerSummon2() {
    engine().log("propeller 1");
    propellerActive = true;
    co_await cbx::wait(kFirstPickWait);

    std::int32_t firstRand = 0;
    std::int32_t secondRand = 0;
    int launched = 0;
    for (auto& slot : failCheckList)
        slot.reset();
    engine().log("propeller 2");
    failListRefill();
    firstRand = randomContainerPick(-1, true);
    if (firstRand >= 0) {
        engine().log("first rand " + std::to_string(firstRand));
        failCont = failCheckList[firstRand];
        if (auto* chosen = failCont.get<containerScript>())
            chosen->failAround1Set();
        propellerLaunch();
        ++launched;
    } else {
        // Nothing on the board to take away: the player still gets the first rescue container.
        engine().log("first rand none");
        specialContainerSummon1();
    }
    co_await cbx::wait(kSecondPickWait);

    secondRand = randomContainerPick(firstRand);
    engine().log("second rand");
    if (secondRand >= 0) {
        failCont = failCheckList[secondRand];
        if (auto* chosen = failCont.get<containerScript>())
            chosen->failAround2Set();
        propellerLaunch();
        ++launched;
    } else {
        specialContainerSummon2();
    }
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

void gameControllerScript::specialContainerSummon1() {
    summonRescueContainer(*this, 0, failContColor1, failContColor1Count);
}

void gameControllerScript::specialContainerSummon2() {
    summonRescueContainer(*this, 1, failContColor2, failContColor2Count);
    auto& random = engine().random();
    const std::int32_t color = random.range(0, 4);
    const std::int32_t count = random.range(3, 7);
    summonRescueContainer(*this, 2, color, count);
    contCount = 3;
}
