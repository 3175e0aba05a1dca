/*
 * Runs a level from scene load to win: it fills the dock with containers, keeps the score and its
 * bar, and pays out coins. awake() settles the stored values and finds the level layout, then
 * start() sets the target and brings the first containers. After that, landings come in through
 * contCountCheck(), which refills the dock, and points through barNtextSet(), which stores the win
 * and schedules its panel. Level, coins and propeller count live in the preference store, and the
 * labels are drawn from it.
 */
#include "Assets/gameControllerScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Assets/containerScript.h"
#include "Assets/levelControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/UI.h"
#include "platform/services/analytics/Analytics.h"

namespace cbx::game {

namespace {

constexpr float kSpawnOffsetX = 12.0f;
constexpr int kDockGroup = 3;
constexpr double kLevelWonDelay = 1.5;
constexpr double kPropellerWindowDelay = 1.6;

void setText(const cbx::ObjectRef& object, const std::string& text) {
    if (auto* t = object.get<cbx::UIText>())
        t->text = text;
}

cbx::services::LevelEvent levelEvent(std::int32_t level) {
    cbx::services::LevelEvent e;
    e.level = level;
    return e;
}

} // namespace

// Level 1 needs 80 points and level 10 needs 260. The sum is made in 64 bits and capped, so a huge
// level number cannot wrap to a negative target.
std::int32_t gameControllerScript::targetForLevel(std::int32_t level) {
    const std::int64_t wide = static_cast<std::int64_t>(level) * 20 + 60;
    if (wide > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(wide);
}

// NaN, infinities and negatives become 0, and fractions round down, so 12.9 gives 12. The upper
// bound is tested before the cast, since converting a double beyond the integer's range is
// undefined.
std::int64_t gameControllerScript::soundCoin(double stored) {
    if (!std::isfinite(stored) || stored < 0.0)
        return 0;
    if (stored >= static_cast<double>(kMaxCoins))
        return kMaxCoins;
    return static_cast<std::int64_t>(std::floor(stored));
}

std::int64_t gameControllerScript::storedCoins(const cbx::PrefStore& prefs) {
    return soundCoin(prefs.getDouble("coin"));
}

void gameControllerScript::storeCoins(cbx::PrefStore& prefs, std::int64_t coins) {
    prefs.setDouble("coin", static_cast<double>(std::clamp<std::int64_t>(coins, 0, kMaxCoins)));
}

std::string gameControllerScript::coinText(std::int64_t coins) {
    return std::to_string(std::clamp<std::int64_t>(coins, 0, kMaxCoins));
}

void gameControllerScript::awake() {
    auto& prefs = engine().prefs();
    // Must come before the level is read, as that number decides what stays in the scene.
    settleStoredValues();
    const std::int32_t level = prefs.getInt("level");
    if (level >= 2 && tutorial) {
        engine().destroy(tutorial);
        tutorial.reset();
    }
    // Scaled to nothing rather than deactivated, so the button's object stays active.
    if (level <= 3 && propellerPowerUpBut)
        propellerPowerUpBut->localScale = cbx::Vec3(0.0f);
    setText(levelTextBanner, "Level " + std::to_string(level));
    levelController = engine().find("levelController");
    if (auto* a = cbx::services::analytics(engine()))
        a->gameStart();
}

void gameControllerScript::start() {
    auto& prefs = engine().prefs();
    engine().setTargetFrameRate(60);
    const std::int32_t level = prefs.getInt("level");
    if (level >= 2) {
        if (tutorial) {
            engine().destroy(tutorial);
            tutorial.reset();
        }
        // Also serves as the first fill: it takes one from contCount, so containers appear here
        // only if the count starts at 1 or less.
        contCountCheck();
    } else {
        tutorialContainerSummon();
    }
    // Has to precede barNtextSet(0): against a target of 0, a score of 0 would already count as a
    // win.
    target = targetForLevel(level);
    barNtextSet(0);
    coinMainTextShow();
    propellerCountShow();
    if (auto* a = cbx::services::analytics(engine()))
        a->levelStart(levelEvent(level));
    if (level == 3)
        invoke(&gameControllerScript::propellerWindowUp, kPropellerWindowDelay);
}

// The clone appears 12 units to the side and glides in through containerScript::fixedUpdate(),
// about 30 physics ticks at 0.4 each. A dock index out of range gives an empty reference.
cbx::ObjectRef gameControllerScript::dockContainerSummon(int dock) {
    if (dock < 0 || dock >= static_cast<int>(contFirstPlace.size()))
        return {};
    const cbx::Vec3 place = contFirstPlace[dock];
    cbx::ObjectRef clone =
        engine().instantiate(containerPref, place + cbx::Vec3(kSpawnOffsetX, 0.0f, 0.0f));
    if (auto* cont = clone.get<containerScript>()) {
        cont->firstPlace = place;
        cont->moveToFirstPlace = true;
    }
    return clone;
}

// Returns null if the dock index is out of range or the clone carries no containerScript, so
// callers must not assume a container.
containerScript* gameControllerScript::oneColourContainerSummon(int dock, std::int32_t color,
                                                                std::int32_t count) {
    auto* cont = dockContainerSummon(dock).get<containerScript>();
    if (!cont)
        return nullptr;
    cont->random = false;
    cont->firstColor = color;
    cont->firstColorCount = count;
    cont->secondColor = containerScript::kNoColor;
    cont->secondColorCount = 0;
    return cont;
}

void gameControllerScript::containerSummon() {
    for (int i = 0; i < kDockGroup && i < static_cast<int>(contFirstPlace.size()); ++i) {
        cbx::ObjectRef clone = dockContainerSummon(i);
        clone->name = "CONT " + std::to_string(contNum);
        // Runs on across groups, so the second group's names continue where the first stopped.
        ++contNum;
    }
}

// From a count of 3, the third call reaches 0, resets the count and summons the next group.
void gameControllerScript::contCountCheck() {
    --contCount;
    if (contCount <= 0) {
        contCount = kDockGroup;
        containerSummon();
    }
}

void gameControllerScript::tutorialContainerSummon() {
    auto& random = engine().random();
    for (int i = 0; i < kDockGroup && i < static_cast<int>(contFirstPlace.size()); ++i) {
        std::int32_t color = 0;
        // Docks 0 and 1 get 6 and 3 balls of colour 0, together the nine that fill a container;
        // only the third dock is random.
        std::int32_t count = i == 0 ? 6 : 3;
        if (i == 2) {
            color = random.range(0, 3);
            count = random.range(3, 7);
        }
        oneColourContainerSummon(i, color, count);
    }
    // Set directly because this group bypasses contCountCheck(); the third landing then brings the
    // next one.
    contCount = kDockGroup;
}

void gameControllerScript::barNtextSet(int scoreAdd) {
    // Wide sum: a score near the target plus points must not wrap.
    const std::int64_t sum = static_cast<std::int64_t>(score) + scoreAdd;
    // The shown score stops at the target: 75 plus 9 against 80 reads 80/80. The win test below
    // uses the uncapped sum.
    score = static_cast<std::int32_t>(std::min<std::int64_t>(sum, target));
    if (sum >= target && !levelWon) {
        auto& prefs = engine().prefs();
        const std::int32_t level = prefs.getInt("level");
        // Later points still enter this method, and this flag keeps them from raising the level
        // and paying the coins again.
        levelWon = true;
        if (confetti)
            confetti->setActive(true);
        if (finStopper)
            finStopper->setActive(true);
        // Only the panel waits; the win itself is stored at once below.
        invoke(&gameControllerScript::levelWonEnding, kLevelWonDelay);
        {
            // The last level stays the last: one more would wrap to a negative level.
            cbx::PrefBatch together(prefs); // the next level and its coins, or neither
            if (level < std::numeric_limits<std::int32_t>::max())
                prefs.setInt("level", level + 1);
            storeCoins(prefs, storedCoins(prefs) + kWinCoins);
        }
        // Reported only once the store has the win: a game killed in between replays the level
        // and reports it then, so each stored win is reported once.
        if (auto* a = cbx::services::analytics(engine())) {
            auto e = levelEvent(level);
            e.attempt = 0;
            a->levelComplete(e);
        }
    }
    setText(barText, std::to_string(score) + "/" + std::to_string(target));
    if (auto* image = bar.get<cbx::UIImage>())
        image->fillAmount =
            score == 0 ? 0.0f : static_cast<float>(static_cast<double>(score) / target);
    // Points of a burst that was still scoring when "Out of space!" opened reach its bar too.
    if (levelFailed)
        levelFailScoreShow();
    // Runs on each call, even with no points added, so the call from start() checks the cells too.
    if (auto* layout = levelController.get<levelControllerScript>())
        layout->checkPlacesUnlock();
}

void gameControllerScript::coinMainTextShow() { setCoinShown(storedCoins(engine().prefs())); }

// Changes only the label and coinShown, never the stored balance.
void gameControllerScript::setCoinShown(std::int64_t coins) {
    coinShown = coins;
    setText(coinMainText, coinText(coins));
}

void gameControllerScript::propellerCountShow() {
    const std::int32_t left = engine().prefs().getInt("propeller");
    if (left < 1) {
        setText(propellerPowerUpText, "");
        if (propellerBuyText)
            propellerBuyText->setActive(true);
    } else {
        setText(propellerPowerUpText, std::to_string(left));
    }
}

void gameControllerScript::levelWonEnding() {
    if (levelWonUi)
        levelWonUi->setActive(true);
}

// The same scene serves every level: barNtextSet() has already raised the stored number, which
// awake() and start() read afresh.
void gameControllerScript::nextLevel() { engine().loadScene("levelScene"); }

} // namespace cbx::game
