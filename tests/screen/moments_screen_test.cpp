// The game's windows and moments on every screen (tests/screen/MomentsFixture.h draws and checks
// them): the first level's teaching, the level's start with the shop and settings, the claim and
// won windows, both pages of a failed level.
#include "tests/screen/MomentsFixture.h"
#include "tests/support/Level6Board.h"

namespace screentest {

// Plays four scripts, each a fresh game led by presses and waits from one window to the next and
// drawn at each stop. The order of lines matters, since a shot shows the game as the lines before
// it left it. The words after a moment's name are what the fixture must find there.
TEST_P(MomentsScreen, TheFirstLevelTeaches) {
    play("start\nwait 2\nshot tutorial-hint settings shop-open\n"
         "drag-shot 0 9 drag\n"
         "wait 1.6\nshot tutorial-second-hint\n"
         "drag 1 10\nwait 0.55\nshot burst\n");
}

// The windows are closed from the top down, bought before shop, so that settings is pressed on the
// level itself.
TEST_P(MomentsScreen, LevelStartShopAndSettings) {
    play(
        "prefs level=5 coin=0\nstart\nwait 1.5\nshot level-start topbar board settings shop-open "
        "target\n"
        "press target\nwait 0.2\nshot target-hint\n"
        "press shop-open\nwait 0.5\n"
        "shot shop panel=shopPanel buy-500 buy-1k buy-5k buy-10k shop-close\n"
        "press buy-1k\nwait 0.2\nshot purchase panel=storePanel store-approve store-cancel\n"
        "store approve\nwait 0.3\nshot bought panel=boughtPanel bought-close\n"
        "press bought-close\nwait 0.1\npress shop-close\nwait 0.5\n"
        "press settings\nwait 0.3\nshot settings panel=settingsPanel music sound vibration restore "
        "settings-close\n"
        "press restore\nwait 0.1\nshot settings-restored panel=settingsPanel restore\n");
}

// The won window is drawn twice: with its multiplier offer, then after the ad has finished.
TEST_P(MomentsScreen, ClaimWonMultiplierAndReview) {
    play("prefs level=3 coin=50\nstart\nwait 2\nshot claim panel=claimPanel claim\n"
         "press claim\nwait 2.5\ndebug-score 120\nwait 2\n"
         "shot won panel=levelWonPanel multiplier no-thanks next\n"
         "press multiplier\nwait 0.1\nads finish\nwait 0.2\n"
         "shot multiplier panel=levelWonPanel next\n"
         "wait 1.5\nshot review panel=reviewPanel review-rate review-close\n");
}

// level6QuietPuts() must end its last line itself, as the wait follows directly.
TEST_P(MomentsScreen, FailedBothPages) {
    play("prefs level=6 coin=0\nstart\n" + testsupport::level6QuietPuts() +
         "wait 3.6\nshot failed panel=firstPage continue-coins continue-ad decline\n"
         "press decline\nwait 0.4\nshot failed-second panel=secondPage retry\n");
}

// Names come out like Screens/MomentsScreen.FailedBothPages/SmallPhone.
INSTANTIATE_TEST_SUITE_P(Screens, MomentsScreen, kMomentScreens, screenTestName);

} // namespace screentest
