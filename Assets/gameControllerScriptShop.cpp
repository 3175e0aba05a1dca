// The coin multiplier's payment, the level-won window's way on, and the shop page.
#include <algorithm>

#include "Assets/gameControllerScript.h"
#include "Assets/reviewManagerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

namespace cbx::game {

namespace {
constexpr float kMultiplierBase = 20.0f;
constexpr double kMultiplierMoveOn = 1.0;
constexpr std::int32_t kReviewLevel = 4; // stored after the win of level 3

void setFlag(const cbx::ObjectRef& object, const char* flag, bool value) {
    if (auto* animator = object.get<cbx::Animator>())
        animator->setBool(flag, value);
}
} // namespace

void gameControllerScript::multiplierCoinSet(float multiplier) {
    if (multiplierUsed)
        return;
    multiplierUsed = true;
    // 25, 30 or 40: whole coins.
    const std::int64_t amount = soundCoin(multiplier * kMultiplierBase);
    auto& prefs = engine().prefs();
    storeCoins(prefs, storedCoins(prefs) + amount);
    if (auto* text = levelWinCoinText.get<cbx::UIText>())
        text->text = coinText(amount);
    if (multiplierGotText)
        multiplierGotText->setActive(true);
    startRoutine(coinCountUp());
    invoke(&gameControllerScript::noThanksMultiplier, kMultiplierMoveOn);
}

cbx::Routine gameControllerScript::coinCountUp() {
    // From what the counter shows to the balance in about half a second, frame by frame.
    const std::int64_t from = coinShown;
    const std::int64_t step =
        std::max<std::int64_t>(1, (storedCoins(engine().prefs()) - from) / 30);
    for (std::int64_t shown = from;;) {
        const std::int64_t balance = storedCoins(engine().prefs());
        shown = balance > shown ? std::min(balance, shown + step) : balance;
        setCoinShown(shown);
        if (shown == balance)
            co_return;
        co_await cbx::wait(0.0);
    }
}

void gameControllerScript::noThanksMultiplier() {
    // Once on: a second "No thanks" while the offer folds away, or the delayed call after the
    // player declined during it, must not ask for the review again.
    if (auto* window = levelWonUi.get<cbx::Animator>(); window && window->getBool("multiplierGo"))
        return;
    if (engine().prefs().getInt("level") == kReviewLevel)
        if (auto* review = reviewController.get<reviewManagerScript>())
            review->showReview();
    setFlag(levelWonUi, "multiplierGo", true);
}

void gameControllerScript::shopPageUp() { setFlag(shopPage, "down", false); }

void gameControllerScript::shopPagedown() { setFlag(shopPage, "down", true); }

} // namespace cbx::game
