// The progress moments through the shared moments fixture: every control of each (the top
// bar's road button among them) drawn where the state line says, large enough and apart from
// the others, and each window's panel whole.
#include "tests/screen/MomentsFixture.h"

namespace screentest {
namespace {

TEST_P(MomentsScreen, TheRoadButtonCardsAndRoad) {
    play("prefs level=2 coin=99999\nstart\nwait 0.5\n"
         "shot progress-card panel=introPanel intro-close\npress intro-close\npress intro-close\n"
         "wait 1\nshot progress-top-bar topbar road settings shop-open target\n"
         "debug-score 100\nwait 2.5\nshot progress-won panel=levelWonPanel next\n"
         "press next\nshot progress-road panel=roadPanel road-play\n"
         "press road-play\npress intro-close\nwait 1\npress road\nshot progress-road-over "
         "panel=roadPanel "
         "road-close\n");
}

// Instantiated over kMomentScreens with the other moments (moments_screen_test.cpp).

} // namespace
} // namespace screentest
