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

namespace scene {

namespace {

using cbx::services::LocalAds;
using cbx::services::LocalPurchases;

cbx::Object& card(cbx::Engine& engine, const std::string& name, const cbx::ObjectRef& canvas,
                  int order, glm::vec4 color) {
    cbx::Object& c = uiCover(engine, name, canvas, order);
    c.add<cbx::UIImage>().color = color;
    c.setActive(false);
    return c;
}

cbx::UIText& text(cbx::Engine& engine, cbx::Object& parent, const std::string& name,
                  const std::string& value, cbx::Vec2 offset, cbx::Vec2 size, float fontSize) {
    return addText(uiRect(engine, name, parent.ref(), {0.5f, 0.5f}, offset, size), value, fontSize);
}

// A card dimming the screen with a window panel in the middle titled `title`: the objects
// "<stem>Card" and "<stem>Panel". Sets `cardRef` to the card, returns the panel.
cbx::Object& panelCard(cbx::Engine& engine, const cbx::ObjectRef& canvas, const std::string& stem,
                       int order, const std::string& title, cbx::ObjectRef& cardRef) {
    cbx::Object& c = card(engine, stem + "Card", canvas, order, {0.0f, 0.0f, 0.0f, 0.7f});
    cbx::Object& panel = uiPanel(engine, stem + "Panel", c.ref(), {0, 0}, {880, 680}, title);
    cardRef = c.ref();
    return panel;
}

void setText(cbx::Object& root, const char* child, const std::string& value) {
    if (cbx::Object* o = root.findInChildren(child))
        if (auto* t = o->get<cbx::UIText>())
            t->text = value;
}

void show(const cbx::ObjectRef& ref, bool visible) {
    if (ref && ref->activeSelf() != visible)
        ref->setActive(visible);
}

// Advances the local services once per frame and mirrors their state on the cards.
class serviceCardsView : public cbx::Component {
  public:
    cbx::ObjectRef adCard, storeCard, reviewCard, banner, shopCoinText;

    void update() override {
        auto& services = engine().services();
        const double now = engine().time();
        if (services.ads)
            services.ads->pump(now);
        if (services.purchases)
            services.purchases->pump(now);
        if (services.review)
            services.review->pump(now);
        syncAds();
        syncStore();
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
    bool shownCoinValid_ = false;
    std::string shownCoinText_;

    void syncAds() {
        auto* ads = cbx::services::localAds(engine());
        show(adCard, ads && ads->showing());
        show(banner, ads && ads->bannerVisible());
        if (!ads || !ads->showing() || !adCard)
            return;
        const bool rewarded = ads->showingKind() == LocalAds::Kind::Rewarded;
        const int left = static_cast<int>(std::ceil(ads->secondsLeft()));
        setText(*adCard, "adTitle", rewarded ? "Rewarded advertisement" : "Advertisement");
        std::string countdown;
        if (left > 0)
            countdown = (rewarded ? "Reward in " : "Ends in ") + std::to_string(left);
        else
            countdown = rewarded ? "Reward earned!" : "Thanks for watching";
        setText(*adCard, "adCountdown", countdown);
        setText(*adCard, "label",
                left > 0 ? (rewarded ? "Close (no reward)" : "Close")
                         : (rewarded ? "Collect reward" : "Close"));
    }

    void syncStore() {
        auto* store = cbx::services::localPurchases(engine());
        show(storeCard, store && store->confirming());
        if (!store || !store->confirming() || !storeCard)
            return;
        const auto& prices = LocalPurchases::priceList();
        auto it = prices.find(store->confirmingProduct());
        if (it != prices.end())
            setText(*storeCard, "storeProduct",
                    it->second.title + " for " +
                        shopScript::priceLabel(it->second.currency, it->second.amount));
    }
};

} // namespace

void buildServiceCards(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& viewObject = engine.createObject("localServices");
    auto& view = viewObject.add<serviceCardsView>();
    view.shopCoinText = scene.shopCoinText;

    // The banner strip along the bottom, behind the HUD's controls.
    // Its width follows the safe area (ScreenLayout.cpp).
    cbx::Object& banner = uiRect(engine, "banner", scene.canvas, {0.5f, 1.0f}, {0.0f, 0.0f},
                                 {1080.0f, kBannerHeight});
    banner.get<cbx::UIRect>()->order = -5;
    banner.add<cbx::UIImage>().color = {1.0f, 1.0f, 1.0f, 1.0f};
    auto& bannerText = text(engine, banner, "bannerText", "Colorbox - banner advertisement",
                            {0.0f, 0.0f}, {1000.0f, 80.0f}, 34.0f);
    bannerText.color = {0.25f, 0.25f, 0.3f, 1.0f};
    banner.setActive(false);
    view.banner = banner.ref();
    scene.banner = banner.ref();

    cbx::Object& ad = card(engine, "adCard", scene.canvas, 100, {0.05f, 0.05f, 0.08f, 0.97f});
    text(engine, ad, "adTitle", "Advertisement", {0.0f, -500.0f}, {900.0f, 100.0f}, 72.0f);
    cbx::Object& art = uiRect(engine, "adArt", ad.ref(), {0.5f, 0.5f}, {0, -120}, {520, 520});
    art.add<cbx::UIImage>().picture = "rwTv";
    text(engine, ad, "adCountdown", "", {0.0f, 260.0f}, {900.0f, 90.0f}, 60.0f);
    uiButton(engine, "ad-close", "Close", ad.ref(), {0.5f, 0.5f}, {0.0f, 480.0f}, {520, 110},
             [&engine] {
                 if (auto* ads = cbx::services::localAds(engine))
                     ads->closeByPlayer();
             });
    view.adCard = ad.ref();

    cbx::Object& panel =
        panelCard(engine, scene.canvas, "store", 110, "Confirm purchase", view.storeCard);
    text(engine, panel, "storeProduct", "", {0, -40}, {800, 80}, 48.0f);
    uiButton(
        engine, "store-approve", "Buy", panel.ref(), {0.5f, 0.5f}, {-190, 190}, {340, 132},
        [&engine] {
            if (auto* s = cbx::services::localPurchases(engine))
                s->approve();
        },
        ButtonStyle::Primary);
    uiButton(
        engine, "store-cancel", "Cancel", panel.ref(), {0.5f, 0.5f}, {190, 190}, {340, 132},
        [&engine] {
            if (auto* s = cbx::services::localPurchases(engine))
                s->cancel();
        },
        ButtonStyle::Quiet);

    cbx::Object& box =
        panelCard(engine, scene.canvas, "review", 105, "Enjoying Colorbox?", view.reviewCard);
    // Five gold stars, each square (one star stretched over the row would read as a smear).
    cbx::Object& stars =
        uiRect(engine, "reviewStars", box.ref(), {0.5f, 0.5f}, {0, -20}, {500, 100});
    for (int i = 0; i < 5; ++i) {
        cbx::Object& star = uiRect(engine, "star", stars.ref(), {0.5f, 0.5f},
                                   {-200.0f + 100.0f * i, 0.0f}, {90, 90});
        auto& image = star.add<cbx::UIImage>();
        image.picture = "star";
        image.color = {0.96f, 0.7f, 0.1f, 1.0f};
    }
    auto closeReview = [&engine] {
        if (auto* r = cbx::services::localReview(engine))
            r->closeCard();
    };
    uiButton(engine, "review-rate", "Rate", box.ref(), {0.5f, 0.5f}, {-190, 190}, {340, 132},
             closeReview, ButtonStyle::Primary);
    uiButton(engine, "review-close", "Not now", box.ref(), {0.5f, 0.5f}, {190, 190}, {340, 132},
             closeReview, ButtonStyle::Quiet);
}

void registerServiceWindowProbes(cbx::Engine& engine) {
    registerWindowProbe(engine, "bought",
                        [](cbx::Engine& e) { return static_cast<bool>(e.find("boughtWindow")); });
    registerWindowProbe(engine, "notice", [](cbx::Engine& e) {
        return static_cast<bool>(e.find("adsNotLoadedText"));
    });
    registerWindowProbe(engine, "adCard", [](cbx::Engine& e) {
        auto* ads = cbx::services::localAds(e);
        return ads && ads->showing();
    });
    registerWindowProbe(engine, "storeCard", [](cbx::Engine& e) {
        auto* store = cbx::services::localPurchases(e);
        return store && store->confirming();
    });
    registerWindowProbe(engine, "review", [](cbx::Engine& e) {
        auto* review = cbx::services::localReview(e);
        return review && review->cardShowing();
    });
}

} // namespace scene
