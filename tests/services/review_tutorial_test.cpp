// The review prompt's two routines and the first level's hint chain.
#include "tests/services/ServicesFixture.h"

#include "Assets/tutorialScript.h"

using cbx::game::tutorialScript;

using namespace services_test;

namespace {

using Review = ServicesTest;

// Loading the level sends the request, and the test completes it by hand. The frame after each
// completion lets the waiting routine go on, so the information is stored before the first launch
// and emptied after it.
TEST_F(Review, RequestAtStartAndLaunchWithItsInformation) {
    startLevel(2);
    ASSERT_EQ(review->clients, 1);
    ASSERT_EQ(review->requests.size(), 1u);
    review->requests[0].complete({0, cbx::services::ReviewInfo{"token"}});
    frame();
    reviewer().showReview();
    ASSERT_EQ(review->launches.size(), 1u);
    ASSERT_TRUE(review->launches[0].info.has_value());
    EXPECT_EQ(review->launches[0].info->token, "token");
    // The line is logged for each showReview(), including the later one that has no information to
    // launch with.
    EXPECT_EQ(logCount("REVIEW"), 1);
    review->launches[0].result.complete(0);
    frame();
    EXPECT_FALSE(reviewer().reviewInfoForTests().has_value());
    reviewer().showReview(); // the first launch emptied it
    ASSERT_EQ(review->launches.size(), 2u);
    EXPECT_FALSE(review->launches[1].info.has_value());
    EXPECT_EQ(logCount("REVIEW"), 2);
}

TEST_F(Review, LaunchBeforeTheRequestCompletesOrAfterAnErrorIsEmpty) {
    startLevel(2);
    reviewer().showReview();
    ASSERT_EQ(review->launches.size(), 1u);
    EXPECT_FALSE(review->launches[0].info.has_value());

    startLevel(2);
    // A nonzero error comes with information here, to show that the error decides and the
    // information is dropped.
    review->requests.back().complete({3, cbx::services::ReviewInfo{"ignored"}});
    frame();
    reviewer().showReview();
    EXPECT_FALSE(review->launches.back().info.has_value());
}

class Tutorial : public ServicesTest {
  protected:
    // What a landing does for the tutorial.
    void land() {
        // Between two hints, and after the last, the game's reference is empty and a landing does
        // nothing.
        if (auto* hint = game().tutorial.get<tutorialScript>())
            hint->tutorialNext();
    }
    // Lists inactive hints too, in the engine's object order, which the tests take as the order of
    // the chain. The pointers are plain ones: do not use a hint from an earlier list once it has
    // been destroyed.
    std::vector<cbx::Object*> hints() {
        std::vector<cbx::Object*> result;
        for (const auto& o : engine->objects())
            if (o->get<tutorialScript>() && !o->markedForDestroy())
                result.push_back(o.get());
        return result;
    }
};

TEST_F(Tutorial, TwoLandingsWithinAQuarterSecondAdvanceOneHint) {
    startLevel(1);
    auto chain = hints();
    ASSERT_EQ(chain.size(), 3u);
    ASSERT_TRUE(game().tutorial == chain[0]->ref());
    run(1.6);
    EXPECT_FLOAT_EQ(chain[0]->localScale.x, tutorialScript::kSizeUpScale);
    // The landing clears the reference and shrinks the hint at once, but the next hint takes over
    // only later.
    land();
    EXPECT_FALSE(game().tutorial);
    EXPECT_FLOAT_EQ(chain[0]->localScale.x, 0.0f);
    run(0.1);
    land(); // within the change: nothing to advance
    // Together with the 0.1 before it this makes 0.3 seconds, past the quarter second of the
    // change. Had the second landing counted, the third hint would be current.
    run(0.2);
    EXPECT_TRUE(game().tutorial == chain[1]->ref());
    EXPECT_TRUE(chain[1]->activeSelf());
    EXPECT_FALSE(chain[2]->activeSelf());
    EXPECT_EQ(hints().size(), 2u); // the first hint is gone
}

TEST_F(Tutorial, TheLastHintIsNeverSizedUpAndALandingAfterItCallsNothing) {
    startLevel(1);
    auto chain = hints();
    // Two landings, each given 0.3 seconds to complete its change, lead from the first hint to the
    // third.
    for (int i = 0; i < 2; ++i) {
        land();
        run(0.3);
    }
    ASSERT_TRUE(game().tutorial == chain[2]->ref());
    const float sceneScale = chain[2]->localScale.x;
    // Longer than the 1.6 seconds after which the first hint is at full size, so an unchanged
    // scale shows that no growth was started.
    run(2.0);
    EXPECT_FLOAT_EQ(chain[2]->localScale.x, sceneScale);
    land();
    run(0.3);
    EXPECT_FALSE(game().tutorial);
    EXPECT_TRUE(chain[2]->activeSelf()); // stays, hidden at scale zero
    EXPECT_FLOAT_EQ(chain[2]->localScale.x, 0.0f);
    land(); // the chain has ended
    run(0.3);
    EXPECT_FALSE(game().tutorial);
}

TEST_F(Tutorial, NoHintFromLevelTwoOn) {
    for (int level : {2, 5}) {
        startLevel(level);
        frame();
        EXPECT_FALSE(game().tutorial);
        // Hints may still exist in these levels, so the test asks whether they are active with
        // their parents counted, not whether they are absent.
        for (cbx::Object* hint : hints())
            EXPECT_FALSE(hint->activeInHierarchy()) << hint->name;
    }
}

} // namespace
