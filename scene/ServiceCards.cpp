/*
 * Puts the local advertisement, purchase and review services on screen as cards and a banner. The
 * row tables describe the cards, buildServiceCards builds them switched off and hands their roots
 * to one view component. Once per frame that view pumps the services and then reads their state to
 * show, hide and caption the cards. Button presses go the other way: they tell the service, and
 * the card follows when the view next looks. The same service state tells the engine when a card
 * is up and answers the window probes of the state dump.
 */
#include "scene/ServiceCards.h"

#include <cmath>
#include <string>

#include "Assets/gameControllerScript.h"
#include "Assets/shopScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "platform/services/ads/LocalAds.h"
#include "platform/services/purchases/LocalPurchases.h"
#include "platform/services/review/LocalReview.h"
#include "scene/SceneParts.h"
#include "scene/StateDump.h"
#include "scene/UiTable.h"

using cbx::game::gameControllerScript;
using cbx::game::shopScript;

namespace cbx::scene {

namespace {

using cbx::services::LocalAds;
using cbx::services::LocalPurchases;

// Finds the child by its row name. A name that matches nothing, or an object without text, is
// passed over silently, so a row renamed in the tables must be renamed in the calls below too.
void setText(cbx::Object& root, const char* child, const std::string& value) {
    if (cbx::Object* o = root.findInChildren(child))
        if (auto* t = o->get<cbx::UIText>())
            t->text = value;
}

// Called every frame, so it touches the object only when its state really changes. An empty
// reference is ignored.
void show(const cbx::ObjectRef& ref, bool visible) {
    if (ref && ref->activeSelf() != visible)
        ref->setActive(visible);
}

// Advances the local services once per frame and mirrors their state on the cards.
class serviceCardsView : public cbx::Component {
  public:
    cbx::ObjectRef adCard, storeCard, reviewCard, banner, shopCoinText;

    // The view has to keep updating while a card holds the level still. Otherwise nothing would
    // pump the service behind that card, and nothing would hide the card afterwards.
    void awake() override { runsUnderCards = true; }

    void update() override {
        auto& services = engine().services();
        // The cards' own clock: it runs on while the game stands still under them.
        const double now = engine().realTime();
        if (services.ads)
            services.ads->pump(now);
        if (services.purchases)
            services.purchases->pump(now);
        if (services.review)
            services.review->pump(now);
        // After the pumps, so the cards show the state the services reached in this frame and not
        // that of the frame before.
        syncAds();
        syncStore();
        // Without a local review service the card simply stays switched off, as its table builds
        // it.
        if (auto* review = cbx::services::localReview(engine()))
            show(reviewCard, review->cardShowing());
        // The shop page's own balance line follows the stored coins.
        // Formatted again only when the coins (or the line) changed: this runs every frame.
        if (auto* t = shopCoinText.get<cbx::UIText>()) {
            const std::int64_t coin = gameControllerScript::storedCoins(engine().prefs());
            if (!shownCoinValid_ || coin != shownCoin_ || t->text != shownCoinText_) {
                shownCoinText_ = gameControllerScript::coinText(coin);
                shownCoin_ = coin;
                shownCoinValid_ = true;
                t->text = shownCoinText_;
            }
        }
    }

  private:
    std::int64_t shownCoin_ = 0;
    // False until the first line is written. Without it a stored balance of 0 would equal the
    // starting shownCoin_, and an empty text line would equal the empty shownCoinText_, so the
    // zero would not be written.
    bool shownCoinValid_ = false;
    // The text as last written here. Comparing the line with it notices when something else has
    // changed the line, and the balance is then put back.
    std::string shownCoinText_;

    void syncAds() {
        auto* ads = cbx::services::localAds(engine());
        // A missing service counts as not showing, so the card and the banner are hidden rather
        // than left as they were.
        show(adCard, ads && ads->showing());
        show(banner, ads && ads->bannerVisible());
        if (!ads || !ads->showing() || !adCard)
            return;
        const bool rewarded = ads->showingKind() == LocalAds::Kind::Rewarded;
        // Rounded up, so the countdown reaches 0 only when the time is really over: 4.2 seconds
        // left reads as 5 and 0.1 as 1. The texts below switch on this number, so the countdown
        // and the caption change together.
        const int left = static_cast<int>(std::ceil(ads->secondsLeft()));
        setText(*adCard, "adTitle", rewarded ? "Rewarded advertisement" : "Advertisement");
        std::string countdown;
        if (left > 0)
            countdown = (rewarded ? "Reward in " : "Ends in ") + std::to_string(left);
        else
            countdown = rewarded ? "Reward earned!" : "Thanks for watching";
        setText(*adCard, "adCountdown", countdown);
        // For a rewarded advertisement the caption says what closing means at this moment: no
        // reward while time is left, the reward once the countdown is at 0.
        setText(*adCard, "label",
                left > 0 ? (rewarded ? "Close (no reward)" : "Close")
                         : (rewarded ? "Collect reward" : "Close"));
    }

    void syncStore() {
        auto* store = cbx::services::localPurchases(engine());
        show(storeCard, store && store->confirming());
        if (!store || !store->confirming() || !storeCard)
            return;
        // The lookup can give null for a product, and the line then keeps its earlier text.
        if (const auto* listed = LocalPurchases::price(store->confirmingProduct()))
            setText(*storeCard, "storeProduct",
                    std::string(listed->title) + " for " +
                        shopScript::priceLabel(listed->currency, listed->amount));
    }
};

// Asks the service to close and leaves the card alone: syncAds hides it once showing() is false.
// The purchase and review handlers below work the same way. The service is looked up at each
// press, and a press without one does nothing.
void closeAd(cbx::Engine& engine) {
    if (auto* ads = cbx::services::localAds(engine))
        ads->closeByPlayer();
}
void approvePurchase(cbx::Engine& engine) {
    if (auto* s = cbx::services::localPurchases(engine))
        s->approve();
}
void cancelPurchase(cbx::Engine& engine) {
    if (auto* s = cbx::services::localPurchases(engine))
        s->cancel();
}
void closeReview(cbx::Engine& engine) {
    if (auto* r = cbx::services::localReview(engine))
        r->closeCard();
}

constexpr UiColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr UiColor kBannerInk{0.25f, 0.25f, 0.3f, 1.0f};
// The last number is the opacity. The advertisement all but hides the level, while the purchase
// and review cards leave it dimly visible.
constexpr UiColor kAdGround{0.05f, 0.05f, 0.08f, 0.97f};
constexpr UiColor kCardGround{0.0f, 0.0f, 0.0f, 0.7f};
constexpr UiColor kStarGold{0.96f, 0.7f, 0.1f, 1.0f};
constexpr ButtonStyle kPrimary = ButtonStyle::Primary;
constexpr ButtonStyle kQuiet = ButtonStyle::Quiet;

// The banner strip along the bottom, behind the HUD's controls.
// Its width follows the safe area (ScreenLayout.cpp).
constexpr UiRow kBanner[] = {
    uiRectRow("banner", kUiRoot, BC, 0, 0, 1080, kBannerHeight)
        .at(-5)
        .tint(kWhite)
        .off()
        .in(&LevelScene::banner),
    uiRectRow("bannerText", 0, MC, 0, 0, 1000, 80)
        .says("Colorbox - banner advertisement", 34)
        .inked(kBannerInk),
};

// Children name their parent by its row number in the same table, 0 being the card itself. A row
// put in before a parent shifts these numbers. The countdown starts empty because syncAds fills
// it.
constexpr UiRow kAdCard[] = {
    uiWindowRow("adCard", 100, UiKind::Cover).tint(kAdGround).off(),
    uiRectRow("adTitle", 0, MC, 0, -500, 900, 100).says("Advertisement", 72),
    uiRectRow("adArt", 0, MC, 0, -120, 520, 520).pic("rwTv"),
    uiRectRow("adCountdown", 0, MC, 0, 260, 900, 90).says("", 60),
    uiButtonRow("ad-close", "Close", 0, MC, 0, 480, 520, 110).onPress(closeAd),
};

// A card dimming the screen with a window panel in the middle: "<stem>Card" and "<stem>Panel".
constexpr UiRow kStoreCard[] = {
    uiWindowRow("storeCard", 110, UiKind::Cover).tint(kCardGround).off(),
    uiPanelRow("storePanel", 0, 0, 0, 880, 680, "Confirm purchase"),
    uiRectRow("storeProduct", 1, MC, 0, -40, 800, 80).says("", 48),
    uiButtonRow("store-approve", "Buy", 1, MC, -190, 190, 340, 132, nullptr, kPrimary)
        .onPress(approvePurchase),
    uiButtonRow("store-cancel", "Cancel", 1, MC, 190, 190, 340, 132, nullptr, kQuiet)
        .onPress(cancelPurchase),
};

// The stars have row 2, reviewStars, as parent, and the buttons row 1, the panel. Stars 90 wide at
// steps of 100 leave gaps of 10 and reach from -245 to 245, inside the 500 of their row.
constexpr UiRow kReviewCard[] = {
    uiWindowRow("reviewCard", 105, UiKind::Cover).tint(kCardGround).off(),
    uiPanelRow("reviewPanel", 0, 0, 0, 880, 680, "Enjoying Colorbox?"),
    // Five gold stars, each square (one star stretched over the row would read as a smear).
    uiRectRow("reviewStars", 1, MC, 0, -20, 500, 100),
    uiRectRow("star", 2, MC, -200, 0, 90, 90).pic("star").tint(kStarGold),
    uiRectRow("star", 2, MC, -100, 0, 90, 90).pic("star").tint(kStarGold),
    uiRectRow("star", 2, MC, 0, 0, 90, 90).pic("star").tint(kStarGold),
    uiRectRow("star", 2, MC, 100, 0, 90, 90).pic("star").tint(kStarGold),
    uiRectRow("star", 2, MC, 200, 0, 90, 90).pic("star").tint(kStarGold),
    uiButtonRow("review-rate", "Rate", 1, MC, -190, 190, 340, 132, nullptr, kPrimary)
        .onPress(closeReview),
    uiButtonRow("review-close", "Not now", 1, MC, 190, 190, 340, 132, nullptr, kQuiet)
        .onPress(closeReview),
};

} // namespace

// The scene's canvas and shopCoinText are read here, so they must have been built before this is
// called.
void buildServiceCards(cbx::Engine& engine, LevelScene& scene) {
    // An object of its own, apart from the cards: the view must stay active while the cards it
    // switches are off.
    cbx::Object& viewObject = engine.createObject("localServices");
    auto& view = viewObject.add<serviceCardsView>();
    view.shopCoinText = scene.shopCoinText;
    cbx::Object* canvas = scene.canvas.get();
    // The banner's row also stores the banner in the scene. buildScreenLayout copies it from there
    // to fit its width, so it has to run after this.
    view.banner = buildUi(engine, scene, canvas, kBanner).ref();
    view.adCard = buildUi(engine, scene, canvas, kAdCard).ref();
    view.storeCard = buildUi(engine, scene, canvas, kStoreCard).ref();
    view.reviewCard = buildUi(engine, scene, canvas, kReviewCard).ref();
    // Nothing of the level moves behind an advertisement or the purchase card: a fail check
    // must not run out while the player watches an advertisement that would have saved it.
    engine.addCard("adCard", [](cbx::Engine& e) {
        auto* ads = cbx::services::localAds(e);
        return ads && ads->showing();
    });
    engine.addCard("storeCard", [](cbx::Engine& e) {
        auto* store = cbx::services::localPurchases(e);
        return store && store->confirming();
    });
}

void registerServiceWindowProbes(cbx::Engine& engine) {
    struct Probe {
        const char* key;
        // A plain function pointer is enough because the lambdas below capture nothing.
        bool (*shown)(cbx::Engine&);
    };
    // The bought and notice windows count as shown while an object of that name can be found. The
    // other three ask the service and not the card, so their answer does not wait for the view's
    // next update. The keys match the names dumpState fills with false when no probe has answered.
    static constexpr Probe kProbes[] = {
        {"bought", [](cbx::Engine& e) { return static_cast<bool>(e.find("boughtWindow")); }},
        {"notice", [](cbx::Engine& e) { return static_cast<bool>(e.find("adsNotLoadedText")); }},
        {"adCard",
         [](cbx::Engine& e) {
             auto* ads = cbx::services::localAds(e);
             return ads && ads->showing();
         }},
        {"storeCard",
         [](cbx::Engine& e) {
             auto* store = cbx::services::localPurchases(e);
             return store && store->confirming();
         }},
        {"review",
         [](cbx::Engine& e) {
             auto* review = cbx::services::localReview(e);
             return review && review->cardShowing();
         }},
    };
    // Plain functions: one holder type for every probe.
    for (const Probe& probe : kProbes)
        registerWindowProbe(engine, probe.key, probe.shown);
}

} // namespace cbx::scene
