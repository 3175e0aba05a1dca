// The propeller power-up: the button, the launch, and the claim window that hands the
// power-up over at level 3.
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/propellerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/services/analytics/Analytics.h"

namespace cbx::game {

namespace {

// Used for both the payment and the refund, so a coin flight that is refunded returns exactly what
// it took.
constexpr std::int64_t kPropellerPrice = 40;
constexpr double kClaimReveal = 0.65;
constexpr double kClaimClose = 1.25;
constexpr float kButtonScale = 0.9f;

void sendPowerupUsed(cbx::Engine& engine) {
    auto* a = cbx::services::analytics(engine);
    if (!a)
        return;
    cbx::services::PowerupEvent e;
    e.missionId = std::to_string(engine.prefs().getInt("level"));
    e.missionType = e.missionId;
    e.missionAttempt = 0;
    e.powerupName = "propeller";
    a->powerupUsed(e);
}

} // namespace

void gameControllerScript::propellerPowerUp() {
    if (propellerActive)
        return;
    auto& prefs = engine().prefs();
    const std::int64_t coins = storedCoins(prefs);
    // Nothing to aim at: the press costs nothing and does nothing (paying for a flight that
    // removes nothing would be a failure reported as a success). A player who could not pay
    // at all still gets the shop.
    const bool canPay = prefs.getInt("propeller") >= 1 || coins >= kPropellerPrice;
    if (canPay && failListRefill() <= 0) {
        engine().log("propeller: no container on the board to aim at; nothing spent");
        return;
    }
    // The launch at a random placed container; one from the stock is taken only when it flies.
    auto launch = [&](propellerScript::Paid paid) {
        const int k = randomContainerPick(-1, true);
        if (paid == propellerScript::Paid::storedPropeller)
            prefs.setInt("propeller", prefs.getInt("propeller") - 1);
        engine().log("first rand " + std::to_string(k));
        failCont = failCheckList[k];
        propellerLaunch();
        if (auto* propeller = propellerSummoned.get<propellerScript>())
            propeller->paid = paid;
        propellerActive = true;
        ++propellersUsed;
    };
    if (prefs.getInt("propeller") >= 1) {
        sendPowerupUsed(engine());
        launch(propellerScript::Paid::storedPropeller);
    } else if (coins >= kPropellerPrice) {
        sendPowerupUsed(engine());
        storeCoins(prefs, coins - kPropellerPrice);
        coinMainTextShow();
        launch(propellerScript::Paid::coins);
    } else {
        shopPageUp();
    }
    propellerCountShow();
}

// Launches at whatever failCont holds, so callers set it first: the button and the rescue both do.
// An empty failCont, an unset prefab or place, or a template without the script ends the call with
// no propeller in flight.
void gameControllerScript::propellerLaunch() {
    if (!failCont)
        return;
    if (!propellerPrefab || !propellerPlace) {
        engine().log("propellerLaunch: the scene gives no propellerPrefab or propellerPlace; "
                     "set both on the game controller");
        return;
    }
    propellerSummoned = engine().instantiate(propellerPrefab, propellerPlace->position());
    auto* propeller = propellerSummoned.get<propellerScript>();
    if (!propeller) {
        engine().log("propellerLaunch: the propeller template carries no propellerScript");
        engine().destroy(propellerSummoned);
        return;
    }
    // The goal and the container are filled in before propellerSet is called, since that call gets
    // no arguments to tell it where to go.
    propeller->target = failCont->position();
    propeller->container = failCont;
    propeller->propellerSet();
}

cbx::ObjectRef gameControllerScript::propellerTargetPick() {
    failListRefill();
    // Passed by: one leaving the board at the end of this frame, and one that has reached nine
    // of one colour and is bursting (taking it would cost the player its points).
    for (auto& slot : failCheckList) {
        if (!slot)
            continue;
        auto* container = slot.get<containerScript>();
        if (slot->markedForDestroy() || (container && container->fullSame))
            slot.reset();
    }
    const int k = randomContainerPick(-1, true);
    return k < 0 ? cbx::ObjectRef() : failCheckList[k];
}

void gameControllerScript::propellerRefund(propellerScript::Paid paid) {
    auto& prefs = engine().prefs();
    if (paid != propellerScript::Paid::nothing && propellersUsed > 0)
        --propellersUsed; // given back: it did not help
    if (paid == propellerScript::Paid::storedPropeller) {
        prefs.setInt("propeller", prefs.getInt("propeller") + 1);
        propellerCountShow();
        if (prefs.getInt("propeller") >= 1 && propellerBuyText)
            propellerBuyText->setActive(false); // one to use again: no buy label

    } else if (paid == propellerScript::Paid::coins) {
        storeCoins(prefs, storedCoins(prefs) + kPropellerPrice);
        coinMainTextShow();
    }
}

void gameControllerScript::propellerWindowUp() {
    if (propellerClaimWindow)
        propellerClaimWindow->setActive(true);
}

void gameControllerScript::propellerWindowClaim() {
    if (auto* animator = propellerClaimWindow.get<cbx::Animator>())
        animator->play("propellerClaimAnim");
    startRoutine(propellerClaimEnd());
}

// The waits add up: the button gets its size 0.65 after the claim and the window closes at 1.9.
// Both objects are tested after the waits, as either may be gone by then.
cbx::Routine gameControllerScript::propellerClaimEnd() {
    co_await cbx::wait(kClaimReveal);
    if (propellerPowerUpBut)
        propellerPowerUpBut->localScale = cbx::Vec3(kButtonScale);
    co_await cbx::wait(kClaimClose);
    if (propellerClaimWindow)
        propellerClaimWindow->setActive(false);
}

} // namespace cbx::game
