#pragma once
// The one controller of the level scene: start-up from the stored progress, the dock groups,
// the score and the win. It also keeps the shared state of the check list, the fail check and
// rescue, the propeller and the multiplier; their operations live in the files beside this one
// (gameControllerScriptCheckList.cpp, ...Fail.cpp, ...Rescue.cpp, ...Propeller.cpp, ...Shop.cpp).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Assets/propellerScript.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace cbx::game {

class containerScript;

class gameControllerScript : public cbx::Component {
  public:
    // --- fields, in declaration order ---
    cbx::Prefab containerPref;
    std::vector<cbx::Vec3> contFirstPlace; // dock positions 0..2
    std::vector<cbx::ObjectRef> checkList; // fixed length from the scene
    // Private in the game's design; public so the landing (containerScript) can run the dock
    // countdown in place and tests can read it.
    std::int32_t contCount = 0;
    bool same = false; // scratch flag of addToCheckList (kept public for tests)
    bool checkingActive = false;
    std::int32_t target = 0;
    std::int32_t score = 0;
    cbx::ObjectRef bar;
    cbx::ObjectRef barText;
    cbx::ObjectRef levelTextBanner;
    cbx::ObjectRef levelWonUi;
    cbx::ObjectRef coinMainText;
    cbx::ObjectRef levelFailUi;
    cbx::ObjectRef levelFailBarText;
    cbx::ObjectRef levelFailBar;
    cbx::ObjectRef propellerPowerUpText;
    cbx::ObjectRef levelWinCoinText;
    cbx::ObjectRef multiplierGotText;
    cbx::ObjectRef propellerBuyText;
    cbx::ObjectRef shopPage;
    std::int32_t emptyCounter = 0; // private in the design; public for tests
    bool newPut = false;
    bool levelWon = false;
    cbx::Prefab propellerPrefab;
    cbx::ObjectRef propellerPlace;
    std::vector<cbx::ObjectRef> failCheckList; // fixed length from the scene
    cbx::ObjectRef failCont;
    cbx::ObjectRef propellerSummoned;
    bool levelFailed = false;
    bool canFail = true;
    // Counts the continues: a fail check that began before a continue does not judge the board
    // the continue's rescue is still clearing.
    int continuesTaken = 0;
    // Propellers the player sent this level (the rescue's own are not counted): with the
    // continues, the help a win's stars count.
    int propellersUsed = 0;
    std::int32_t failContColor1 = 0;
    std::int32_t failContColor2 = 0;
    std::int32_t failContColor1Count = 0;
    std::int32_t failContColor2Count = 0;
    bool multiplierUsed = false;
    bool propellerActive = false;
    cbx::ObjectRef levelController;
    cbx::ObjectRef tutorial;
    cbx::ObjectRef propellerPowerUpBut;
    cbx::ObjectRef confetti;
    cbx::ObjectRef finStopper;
    std::int32_t unlockedPlacesCount = 16;
    cbx::ObjectRef maxAds;
    bool checkAllActive = false;
    std::int32_t contNum = 0;
    cbx::ObjectRef reviewController;
    cbx::ObjectRef propellerClaimWindow;

    // --- engine entry points ---
    void awake() override;
    void start() override;

    // --- level flow ---
    void containerSummon();
    void contCountCheck();
    void tutorialContainerSummon();
    void barNtextSet(int scoreAdd);
    void levelWonEnding();
    void nextLevel();

    // --- check queue (gameControllerScriptCheckList.cpp) ---
    void addToCheckList(cbx::ObjectRef container);
    void removeFromCheckList(cbx::ObjectRef contRemove);
    void checkTheCheckList();
    void checkAllOnScene();
    // The board states in which an examination started since the last landing (see
    // checkTheCheckList); the landing empties it. A tree, not a hash set: a landing leaves few,
    // and the browser build then holds no hash table code.
    std::set<std::string> examinedStates;
    // Tests only: false takes the re-queue rules literally, without emptying the queue on a
    // repeated board, so a test can play a board both ways and compare where they end.
    bool cycleCut = true;

    // --- fail check and continue (gameControllerScriptFail.cpp) ---
    void failCheckListAdd(cbx::ObjectRef containerOn);
    cbx::Routine failCheck();
    void continueWindowDown();
    void levelFailContinueWithCoin();
    void rwFailContinue();
    void rewardedContinue();
    // The fail list refill: every placed container into failCheckList from slot 0; returns
    // how many were put in.
    int failListRefill();
    // The random container pick: a slot of failCheckList that holds a container, never
    // `avoidSlot` (-1: none); with logLoop, "RANDOM LLOP" is written before each draw.
    int randomContainerPick(int avoidSlot = -1, bool logLoop = false);

    // --- rescue (gameControllerScriptRescue.cpp) ---
    void failPropellerSummon();
    cbx::Routine failPropellerSummon2();
    void specialContainerSummon();
    void specialContainerSummon1();
    void specialContainerSummon2();

    // --- propeller power-up (gameControllerScriptPropeller.cpp) ---
    void propellerPowerUp();
    // Launches a propeller from propellerPlace at failCont.
    void propellerLaunch();
    // A container standing on a cell and not bursting, by the random container pick, for a
    // propeller whose target has gone; empty when none is left.
    cbx::ObjectRef propellerTargetPick();
    // Gives back what a propeller that found nothing to remove cost.
    void propellerRefund(propellerScript::Paid paid);
    void propellerWindowUp();
    void propellerWindowClaim();
    cbx::Routine propellerClaimEnd();

    // --- coins, multiplier and shop (gameControllerScriptShop.cpp) ---
    void multiplierCoinSet(float multiplier);
    void noThanksMultiplier();
    void shopPageUp();
    void shopPagedown();
    // The balance coinMainText shows now.
    std::int64_t coinShown = 0;

    // The stored level's target, level * 20 + 60, computed wide and held within int32 so a
    // damaged or huge stored level never wraps into a negative or tiny target.
    static std::int32_t targetForLevel(std::int32_t level);
    // Coins are whole numbers in 64 bits, stored in the real key "coin": a double holds every
    // whole number up to 2^53 exactly, so that is the most a balance keeps.
    static constexpr std::int64_t kMaxCoins = std::int64_t{1} << 53;
    // What a won level pays.
    static constexpr std::int64_t kWinCoins = 25;
    // The coin balance as shown and spent: a stored value that is not finite reads as 0, a
    // fractional one is rounded down, one below 0 reads as 0, one above kMaxCoins as kMaxCoins.
    static std::int64_t soundCoin(double stored);
    static std::int64_t storedCoins(const cbx::PrefStore& prefs);
    // Stores `coins`, held within 0 to kMaxCoins.
    static void storeCoins(cbx::PrefStore& prefs, std::int64_t coins);
    // The coin balance written as a whole number, without decimals or separators.
    static std::string coinText(std::int64_t coins);

  private:
    // The first-run values where nothing (or nothing sound) is stored, all in one save
    // (gameControllerScriptStore.cpp).
    void settleStoredValues();
    // A new container gliding in from the right to dock position `dock` (within
    // contFirstPlace); empty when there is no such position.
    cbx::ObjectRef dockContainerSummon(int dock);
    // One holding `count` balls of `color` only (the tutorial's and the rescue's).
    containerScript* oneColourContainerSummon(int dock, std::int32_t color, std::int32_t count);
    // The score on the level-failed window's text and bar.
    void levelFailScoreShow();
    // The stored coin balance on coinMainText.
    void coinMainTextShow();
    // `coins` on coinMainText, and kept as what it shows.
    void setCoinShown(std::int64_t coins);
    // coinMainText counting up from what it shows to the stored balance (the multiplier's pay).
    cbx::Routine coinCountUp();
    // The propellers left on the propeller button, or the buy label when none is left.
    void propellerCountShow();
};

} // namespace cbx::game
