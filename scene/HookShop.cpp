#include <cmath>
#include <iterator>
#include <string>

#include "Assets/coinMultiplierScript.h"
#include "Assets/shopScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"
#include "scene/UiTable.h"

using cbx::game::coinMultiplierScript;
using cbx::game::NonConsumableItem;
using cbx::game::shopScript;

// The coin shop on "shop" with its four packs and the bought window, and the multiplier bar of
// the level-won window with its moving indicator.
namespace cbx::scene {

namespace {

constexpr float kBarWidth = 760.0f;
constexpr double kSweepSeconds = 2.4; // one way across the bar and back
// The bar's five segments from left to right; the indicator's zone flag is the segment's.
enum Zone { Z125, Z150, Z300 };
constexpr Zone kSegments[] = {Z125, Z150, Z300, Z150, Z125};
constexpr int kSegmentCount = 5;

template <class Op> cbx::Callback<void()> onShop(const LevelScene& scene, Op op) {
    cbx::ObjectRef shop = scene.shop;
    return [shop, op] {
        if (auto* s = shop.get<shopScript>())
            (s->*op)();
    };
}

// The indicator's position on the bar, 0 at the left end and 1 at the right, going back and
// forth; the zone it is in is the only flag set.
cbx::AnimClip sweep() {
    cbx::AnimClip clip;
    clip.duration = kSweepSeconds;
    clip.loop = true;
    clip.apply = [](cbx::Object& bar, float t) {
        const float p = t < 0.5f ? t * 2.0f : 2.0f - t * 2.0f;
        const int segment = std::min(kSegmentCount - 1, static_cast<int>(p * kSegmentCount));
        if (auto* m = bar.get<coinMultiplierScript>()) {
            const Zone zone = kSegments[segment];
            m->m125 = zone == Z125;
            m->m150 = zone == Z150;
            m->m300 = zone == Z300;
        }
        if (cbx::Object* indicator = bar.child("indicator"))
            if (auto* rect = indicator->get<cbx::UIRect>())
                rect->offset.x = (p - 0.5f) * kBarWidth;
    };
    return clip;
}

constexpr UiColor kZone125{0.35f, 0.55f, 0.85f, 1.0f};
constexpr UiColor kZone150{0.3f, 0.75f, 0.45f, 1.0f};
constexpr UiColor kZone300{0.95f, 0.7f, 0.2f, 1.0f};
constexpr UiColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr UiColor kGold{1.0f, 0.85f, 0.3f, 1.0f};
constexpr float kSegmentWidth = kBarWidth / kSegmentCount;

constexpr UiRow zone(int i, const char* name, const char* label, const UiColor& color) {
    return uiRectRow(name, kUiRoot, MC, static_cast<float>(i - 2) * kSegmentWidth, 0,
                     kSegmentWidth - 4.0f, 80)
        .tint(color)
        .says(label, 36);
}

// On the bar: its five segments (the zone flags of kSegments), the indicator and the value
// above it.
constexpr UiRow kMultiplierBar[] = {
    zone(0, "zone x1.25", "x1.25", kZone125),
    zone(1, "zone x1.5", "x1.5", kZone150),
    zone(2, "zone x2", "x2", kZone300),
    zone(3, "zone x1.5", "x1.5", kZone150),
    zone(4, "zone x1.25", "x1.25", kZone125),
    /* 5 */ uiRectRow("indicator", kUiRoot, MC, 0, 0, 14, 120).at(2).tint(kWhite),
    uiRectRow("multiplierText2", 5, MC, -50, -95, 160, 60).says("x1.25", 44).right(),
    uiRectRow("multiplierGain2", 5, MC, 112, -95, 140, 60).says("+25", 44).left().inked(kGold),
};

// The button under the bar; it plays an advertisement: the mark says so. Its plate pictures
// carry the ready / not ready colour themselves.
constexpr UiRow kMultiplierButton[] = {
    uiButtonRow("multiplier", "x1.25", kUiRoot, TC, 0, 190, 600, 150)
        .tint(kWhite)
        .then([](UiBuild& b, cbx::Object& button) {
            cbx::ObjectRef bar = b.scene.multiplierBar;
            button.get<cbx::UIButton>()->onClick = [bar] {
                if (auto* c = bar.get<coinMultiplierScript>())
                    c->multiplierRw();
            };
        }),
    uiTagRow(0, "adMark", ""),
    // Beside the zone's label, the coins it adds: the player reads what the offer pays.
    /* 2 */ uiRectRow("multiplierGain", 0, ML, 190, 0, 240, 150),
    uiRectRow("coin", 2, ML, 0, 0, 64, 64).pic("coin"),
    uiRectRow("multiplierGainText", 2, ML, 76, 0, 164, 150).says("+25", 56).left(),
};

// The coins the zone under the indicator adds (20 times its factor), written
// beside both of the zone's labels while the indicator moves.
class multiplierGainScript : public cbx::Component {
  public:
    cbx::ObjectRef bar, texts[2];

    void update() override {
        auto* m = bar.get<coinMultiplierScript>();
        auto* animator = bar.get<cbx::Animator>();
        if (!m || !animator || animator->speed <= 0.0f)
            return;
        const char* gain = m->m125 ? "+25" : m->m150 ? "+30" : m->m300 ? "+40" : nullptr;
        if (!gain)
            return;
        for (const auto& ref : texts)
            if (auto* text = ref.get<cbx::UIText>())
                text->text = gain;
    }
};

void buildMultiplier(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& bar = *scene.multiplierBar;
    buildUi(engine, scene, &bar, kMultiplierBar);
    auto& animator = bar.add<cbx::Animator>();
    animator.addState("multiplierMove", sweep());
    animator.defaultState = "multiplierMove";

    auto& m = bar.add<coinMultiplierScript>();
    cbx::Object& button = buildUi(engine, scene, scene.levelWonOffer.get(), kMultiplierButton);
    if (cbx::Object* label = button.child("label")) {
        m.multiplierText = label->ref();
        if (auto* rect = label->get<cbx::UIRect>())
            rect->size.x = 150.0f;
        if (auto* text = label->get<cbx::UIText>())
            text->align = cbx::UIText::Align::Left;
    }
    auto& gain = bar.add<multiplierGainScript>();
    gain.bar = bar.ref();
    if (cbx::Object* text = button.findInChildren("multiplierGainText"))
        gain.texts[0] = text->ref();
    if (cbx::Object* text = bar.findInChildren("multiplierGain2"))
        gain.texts[1] = text->ref();
    if (cbx::Object* label2 = bar.findInChildren("multiplierText2"))
        m.multiplierText2 = label2->ref();
    m.activeGreen = "rwButtonGreen";
    m.inactiveBut = "rwButtonGrey";
    m.multipButSprite = button.ref();
}

// The four packs: the store's product and, on the shop panel, its button with the coin, the
// amount and the price.
struct Pack {
    const char* control;
    const char* label;
    float coins;
    void (shopScript::*buy)();
    cbx::ObjectRef shopScript::*priceText;
    NonConsumableItem shopScript::*item;
    const char* name;
    const char* id;
    const char* desc;
    float price;
};
constexpr Pack kPacks[] = {
    {"buy-500", "500 coins", 500, &shopScript::buy500Coins, &shopScript::coins500PriceText,
     &shopScript::coins500, "500 Coins", "coins_500", "A pouch of 500 coins", 0.99f},
    {"buy-1k", "1000 coins", 1000, &shopScript::buy1kCoins, &shopScript::coins1kPriceText,
     &shopScript::coins1k, "1000 Coins", "coins_1k", "A bag of 1000 coins", 4.99f},
    {"buy-5k", "5000 coins", 5000, &shopScript::buy5kCoins, &shopScript::coins5kPriceText,
     &shopScript::coins5k, "5000 Coins", "coins_5k", "A chest of 5000 coins", 19.99f},
    {"buy-10k", "10000 coins", 10000, &shopScript::buy10kCoins, &shopScript::coins10kPriceText,
     &shopScript::coins10k, "10000 Coins", "coins_10k", "A vault of 10000 coins", 34.99f},
};

// The pack's picture: a pile of coins, more and larger the larger the pack.
void addPackPicture(cbx::Engine& engine, cbx::Object& button, int pack) {
    struct At {
        float x, y;
    };
    static constexpr At kPiles[4][4] = {
        {{0, 0}},
        {{-16, 10}, {16, -10}},
        {{-22, 12}, {22, 12}, {0, -14}},
        {{-26, 14}, {26, 14}, {-10, -12}, {16, -18}},
    };
    cbx::Object& picture =
        uiRect(engine, "packPicture", button.ref(), {0.0f, 0.5f}, {16.0f, 0.0f}, {150, 150});
    const float size = 66.0f + 8.0f * static_cast<float>(pack);
    for (int k = 0; k <= pack; ++k) {
        cbx::Object& coin = uiRect(engine, "packCoin", picture.ref(), {0.5f, 0.5f},
                                   {kPiles[pack][k].x, kPiles[pack][k].y}, cbx::Vec2(size));
        coin.add<cbx::UIImage>().picture = "coin";
    }
}

// The pack that gives the most coins for its price.
int bestValuePack() {
    int best = 0;
    for (int i = 1; i < static_cast<int>(std::size(kPacks)); ++i)
        if (kPacks[i].coins / kPacks[i].price > kPacks[best].coins / kPacks[best].price)
            best = i;
    return best;
}

constexpr glm::vec4 kBestValuePlate{1.0f, 0.8f, 0.2f, 1.0f};
constexpr glm::vec4 kBestValueInk{0.12f, 0.1f, 0.05f, 1.0f};

void buildPacks(cbx::Engine& engine, LevelScene& scene, shopScript& shop) {
    float y = 290.0f;
    const int best = bestValuePack();
    for (int i = 0; i < static_cast<int>(std::size(kPacks)); ++i) {
        const Pack& pack = kPacks[i];
        cbx::Object& button = uiButton(engine, pack.control, "", scene.shopPanel, {0.5f, 0.0f},
                                       {0.0f, y}, {800, 170}, onShop(scene, pack.buy));
        addPackPicture(engine, button, i);
        cbx::Object& name =
            uiRect(engine, "packName", button.ref(), {0.0f, 0.5f}, {176.0f, 0.0f}, {360, 90});
        addText(name, pack.label, 52.0f).align = cbx::UIText::Align::Left;
        cbx::Object& price =
            uiRect(engine, "price", button.ref(), {1.0f, 0.5f}, {-40.0f, 0.0f}, {260, 90});
        // The scene's text until the store reports its prices.
        addText(price, "...", 48.0f).align = cbx::UIText::Align::Right;
        shop.*pack.priceText = price.ref();
        if (i == best) {
            cbx::Object& mark = uiRect(engine, "bestValue", button.ref(), {1.0f, 0.0f},
                                       {-24.0f, -30.0f}, {250, 60});
            auto& plate = mark.add<cbx::UIImage>();
            plate.picture = "panel";
            plate.color = kBestValuePlate;
            addText(mark, "Best value", 38.0f).color = kBestValueInk;
        }
        y += 215.0f;
    }
}

constexpr UiColor kThanksInk{0.8f, 0.85f, 0.95f, 1.0f};

constexpr UiRow kBoughtWindow[] = {
    uiWindowRow("boughtWindow", 40).off(),
    uiPanelRow("boughtPanel", 0, 0, 0, 820, 640, "Coins added!"),
    uiRectRow("coinIcon", 1, TC, 0, 140, 180, 180).pic("coin"),
    uiRectRow("thanks", 1, TC, 0, 340, 760, 70)
        .says("Thank you! Your coins are in your purse.", 40)
        .inked(kThanksInk),
    uiButtonRow("bought-close", "OK", 1, BC, 0, -50, 380, 132, nullptr, ButtonStyle::Primary)
        .then([](UiBuild& b, cbx::Object& button) {
            button.get<cbx::UIButton>()->onClick = onShop(b.scene, &shopScript::boughtWindowDown);
        }),
};

} // namespace

void hookShop(cbx::Engine& engine, LevelScene& scene) {
    auto& shop = scene.shop->add<shopScript>();
    for (const auto& pack : kPacks)
        shop.*pack.item = {pack.name, pack.id, pack.desc, pack.price};
    // The HUD's balance: a purchase shows at once where the player looks. The shop page's own
    // balance line follows the stored coins (ServiceCards.cpp).
    shop.coinText = scene.coinText;
    buildPacks(engine, scene, shop);
    shop.boughtWindow = buildUi(engine, scene, scene.canvas.get(), kBoughtWindow).ref();
    buildMultiplier(engine, scene);
}

} // namespace cbx::scene
