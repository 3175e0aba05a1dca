// The record of containers on cells, the fail check, the level-failed window with its
// continues, and the two list procedures the rescue and the propeller share.
#include <limits>

#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/maxAdsScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"
#include "platform/services/analytics/Analytics.h"

namespace cbx::game {

namespace {

constexpr double kFailWait = 3.0;
constexpr std::int64_t kContinuePrice = 100;
constexpr std::int32_t kPickTries = std::numeric_limits<std::int32_t>::max();

// Counts the slots that still refer to a container. A destroyed one reads as empty, so the count
// falls without anyone removing it from the list.
int recordedCount(const std::vector<cbx::ObjectRef>& list) {
    int count = 0;
    for (const auto& slot : list)
        if (slot)
            ++count;
    return count;
}

} // namespace

// Takes the first free slot, so gaps left by destroyed containers are reused. The count is
// compared even when no slot was free; with 16 unlocked places, the sixteenth recorded container
// starts the delayed check.
void gameControllerScript::failCheckListAdd(cbx::ObjectRef containerOn) {
    for (auto& slot : failCheckList) {
        if (!slot) {
            slot = containerOn;
            break;
        }
    }
    if (recordedCount(failCheckList) == unlockedPlacesCount) {
        startRoutine(failCheck());
        canFail = true;
    }
}

// Reaching the full count only starts a wait. The board is judged by its state afterwards, so a
// container that bursts meanwhile prevents the failure.
cbx::Routine gameControllerScript::failCheck() {
    // Copied before the wait: if it was 0 here and a continue has since made it 1, the check ends
    // without a verdict.
    const int continuesAtStart = continuesTaken;
    co_await cbx::wait(kFailWait);
    // A won level is never failed: "Out of space!" over the won window would charge a
    // continue and report the next level, never played, as lost.
    if (levelWon)
        co_return;
    if (recordedCount(failCheckList) != unlockedPlacesCount || !canFail ||
        continuesTaken != continuesAtStart)
        co_return;
    levelFailed = true;
    if (levelFailUi)
        levelFailUi->setActive(true);
    if (auto* animator = levelFailUi.get<cbx::Animator>()) {
        // A continue leaves "down" set, and levelFailContinueWithCoin returns early while it is.
        // Clearing it lets the reopened window accept coins again.
        animator->setBool("down", false);
        animator->play("levelEndUiAnim");
    }
    levelFailScoreShow();
}

void gameControllerScript::levelFailScoreShow() {
    if (auto* text = levelFailBarText.get<cbx::UIText>())
        text->text = std::to_string(score) + "/" + std::to_string(target);
    // Dividing as double keeps the fraction: 60 of 100 fills 0.6, where whole-number division
    // would give 0. A target of zero or less shows an empty bar.
    if (auto* image = levelFailBar.get<cbx::UIImage>())
        image->fillAmount =
            target > 0 ? static_cast<float>(static_cast<double>(score) / target) : 0.0f;
}

void gameControllerScript::continueWindowDown() {
    if (auto* a = cbx::services::analytics(engine())) {
        cbx::services::LevelEvent e;
        e.level = engine().prefs().getInt("level");
        e.attempt = 0;
        a->levelFail(e);
    }
    if (auto* animator = levelFailUi.get<cbx::Animator>())
        animator->setBool("secondWindow", true);
}

void gameControllerScript::levelFailContinueWithCoin() {
    auto* animator = levelFailUi.get<cbx::Animator>();
    // A second tap while the window is already on its way out must not pay a second time.
    if (animator && animator->getBool("down"))
        return;
    auto& prefs = engine().prefs();
    const std::int64_t coins = storedCoins(prefs);
    // A balance of exactly 100 is enough and leaves 0; 99 opens the shop and leaves the failed
    // window as it is.
    if (coins >= kContinuePrice) {
        if (animator)
            animator->setBool("down", true);
        // Cancels the verdict of any fail check still waiting, since its saved number no longer
        // matches.
        ++continuesTaken;
        // The routine waits before it picks its first target, so specialContainerSummon clears the
        // unplaced containers from the dock before any rescue container arrives.
        startRoutine(failPropellerSummon2());
        specialContainerSummon();
        storeCoins(prefs, coins - kContinuePrice);
        coinMainTextShow();
    } else {
        shopPageUp();
    }
}

// Only requests the ad; the rescue itself is started by rwFailContinue.
void gameControllerScript::rewardedContinue() {
    auto* ads = maxAds.get<maxAdsScript>();
    if (!ads) {
        engine().log("rewardedContinue: no maxAdsScript on the maxAds object; add the "
                     "advertising manager to the scene");
        return;
    }
    ads->adInfo = "revive";
    ads->revive = true;
    ads->ShowRewardedAd();
}

// The same rescue as the coin continue, with no balance read or charged.
void gameControllerScript::rwFailContinue() {
    engine().log("fail RW");
    if (auto* animator = levelFailUi.get<cbx::Animator>())
        animator->setBool("down", true);
    ++continuesTaken;
    startRoutine(failPropellerSummon2());
    specialContainerSummon();
}

// Rebuilds the list from the scene, dropping whatever was recorded before. Three placed containers
// fill slots 0 to 2 and leave the rest empty. Containers beyond the list's length are left out.
int gameControllerScript::failListRefill() {
    for (auto& slot : failCheckList)
        slot.reset();
    int put = 0;
    for (const auto& found : engine().findAllWithTag("container")) {
        auto* container = found.get<containerScript>();
        if (!container || !container->placed)
            continue;
        if (put >= static_cast<int>(failCheckList.size())) {
            engine().log("failCheckList is shorter than the number of placed containers; "
                         "make it at least as long as the board has cells");
            break;
        }
        failCheckList[put++] = found;
    }
    return put;
}

int gameControllerScript::randomContainerPick(int avoidSlot, bool logLoop) {
    const int length = static_cast<int>(failCheckList.size());
    // Without a slot to find the draws could never stop: look first, draw only when one exists.
    bool any = false;
    // An avoidSlot of -1 matches no index, so every slot counts. If the avoided slot holds the
    // only container, the result is -1, and the rescue then summons its containers without a
    // second propeller.
    for (int i = 0; i < length && !any; ++i)
        any = i != avoidSlot && failCheckList[i];
    if (!any)
        return -1;
    auto& random = engine().random();
    for (std::int32_t tries = 0; tries < kPickTries; ++tries) {
        if (logLoop)
            engine().log("RANDOM LLOP");
        const int r = random.range(0, length - 1);
        // A draw that hits an empty or avoided slot is discarded and repeated, so gaps in the list
        // need no compacting.
        if (r != avoidSlot && failCheckList[r])
            return r;
    }
    return -1;
}

} // namespace cbx::game
