/*
 * Sells the four coin packs: registers them with the purchase service, shows their prices and
 * turns a purchase into stored coins. start builds the product list and passes this object as the
 * listener; onInitialized then delivers the controller that buy depends on. A purchase runs from
 * buy to the store and comes back through processPurchase, which finds the pack by its identifier
 * and ends in credit. creditAmount matches against the same table, so the limit checked in buy
 * agrees with what is credited later.
 */
#include "Assets/shopScript.h"

#include <charconv>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/UI.h"

namespace cbx::game {

using cbx::services::ProductType;

namespace {
// Each amount is used in two places, in kPacks for creditAmount and in the matching Bought method
// for the actual credit. Sharing the constant keeps the two equal.
constexpr std::int64_t kCoins500 = 500;
constexpr std::int64_t kCoins1k = 1000;
constexpr std::int64_t kCoins5k = 5000;
constexpr std::int64_t kCoins10k = 10000;

// The four packs, in the order a purchase is matched against them: the scene's item, the log
// line of its purchase, its credit and the coins it adds.
struct Pack {
    // A pointer to member, because the table is constant while the item's id belongs to the
    // component and is read through this at run time.
    NonConsumableItem shopScript::*item;
    const char* boughtText;
    void (shopScript::*bought)();
    std::int64_t coins;
};
constexpr Pack kPacks[] = {
    {&shopScript::coins500, "500 coins bought", &shopScript::coins500Bought, kCoins500},
    {&shopScript::coins1k, "1000 coins bought", &shopScript::coins1kBought, kCoins1k},
    {&shopScript::coins5k, "5000 coins bought", &shopScript::coins5kBought, kCoins5k},
    {&shopScript::coins10k, "10000 coins bought", &shopScript::coins10kBought, kCoins10k},
};
} // namespace

void shopScript::start() { setupBuilder(); }

void shopScript::setupBuilder() {
    auto* service = cbx::services::purchases(engine());
    if (!service) {
        engine().log("shop: no purchase service is set up; the coin packs cannot be bought");
        return;
    }
    auto builder = cbx::services::ConfigurationBuilder::instance(service->standardModule());
    for (const Pack& pack : kPacks)
        builder.addProduct((this->*pack.item).id, ProductType::NonConsumable);
    service->initialize(objectRef(), *this, builder);
}

// "USD" and 0.99 give "USD 0.99". If writeShortest reports failure with a null end, the buffer is
// ignored and fixedText supplies the number.
std::string shopScript::priceLabel(const std::string& currency, double price) {
    // Shortest digits that read back as the same number: 0.99, not 0.98999999999999999.
    char digits[64];
    char* end = cbx::writeShortest(digits, digits + sizeof digits, price);
    std::string number = end ? std::string(digits, end) : cbx::fixedText(price);
    return currency + " " + number;
}

void shopScript::onInitialized(std::shared_ptr<cbx::services::StoreController> controller,
                               std::shared_ptr<cbx::services::StoreExtensions>) {
    engine().log("success initiali");
    m_StoreController = std::move(controller);
    // These identifiers must equal the ids of the scene's items, since the products were
    // registered under those. A label whose product or UIText is not found keeps the text it had.
    const std::pair<const char*, cbx::ObjectRef*> packs[] = {{"coins_500", &coins500PriceText},
                                                             {"coins_1k", &coins1kPriceText},
                                                             {"coins_5k", &coins5kPriceText},
                                                             {"coins_10k", &coins10kPriceText}};
    for (const auto& [id, textRef] : packs) {
        if (!*textRef)
            continue;
        const cbx::services::Product* product = m_StoreController->product(id);
        auto* text = textRef->get<cbx::UIText>();
        if (product && text)
            text->text =
                priceLabel(product->metadata.isoCurrencyCode, product->metadata.localizedPrice);
    }
}

void shopScript::onInitializeFailed(cbx::services::InitializationFailureReason,
                                    const std::optional<std::string>&) {
    engine().log("initilaize fauilde");
}

// The limit compares the pack with the room left: 400 coins below kMaxCoins a pack of 500 is
// refused, while with exactly 500 left it is sold. An item that matches no pack counts as 0 coins.
void shopScript::buy(const NonConsumableItem& item) {
    // Before the store has answered, or after it failed, there is nothing to buy from.
    if (!m_StoreController) {
        engine().log("shop: the store is not ready; " + item.id + " cannot be bought now");
        return;
    }
    // Past the most coins a balance keeps exactly, a paid pack would be lost in rounding.
    if (creditAmount(item.id).value_or(0.0) >
        static_cast<double>(gameControllerScript::kMaxCoins -
                            gameControllerScript::storedCoins(engine().prefs()))) {
        engine().log("shop: " + item.id + " is not sold: the balance would pass " +
                     gameControllerScript::coinText(gameControllerScript::kMaxCoins) +
                     " coins, the most it keeps");
        return;
    }
    // Only starts the purchase; no coins are added until processPurchase is called.
    m_StoreController->initiatePurchase(item.id);
}

void shopScript::buy500Coins() { buy(coins500); }
void shopScript::buy1kCoins() { buy(coins1k); }
void shopScript::buy5kCoins() { buy(coins5k); }
void shopScript::buy10kCoins() { buy(coins10k); }

cbx::services::PurchaseProcessingResult
shopScript::processPurchase(const cbx::services::PurchaseEvent& event) {
    const std::string& id = event.purchasedProduct.id;
    engine().log("purchaes " + id);
    // The loop does not stop at the first match, so two packs with the same id would both be
    // credited. creditAmount adds them up in the same way and has to change together with this
    // loop.
    for (const Pack& pack : kPacks) {
        if (id == (this->*pack.item).id) {
            engine().log(pack.boughtText);
            (this->*pack.bought)();
        }
    }
    // credit has already run by now, so a matched pack's coins are in the preferences before the
    // store is told that the purchase is complete.
    return cbx::services::PurchaseProcessingResult::Complete;
}

void shopScript::onPurchaseFailed(const cbx::services::Product&,
                                  cbx::services::PurchaseFailureReason,
                                  const std::optional<std::string>&) {
    engine().log("purchase fauilde");
}

// The balance is read from the preferences at this moment, so coins spent or earned while the
// store was open are kept. It is stored before the display is touched, and a missing text or
// window costs only the display.
void shopScript::credit(std::int64_t coins) {
    auto& prefs = engine().prefs();
    const std::int64_t balance = gameControllerScript::storedCoins(prefs) + coins;
    gameControllerScript::storeCoins(prefs, balance);
    if (auto* text = coinText.get<cbx::UIText>())
        text->text = gameControllerScript::coinText(balance);
    if (boughtWindow)
        boughtWindow->setActive(true);
}

void shopScript::coins500Bought() { credit(kCoins500); }
void shopScript::coins1kBought() { credit(kCoins1k); }
void shopScript::coins5kBought() { credit(kCoins5k); }
void shopScript::coins10kBought() { credit(kCoins10k); }

double shopScript::creditBalance() const {
    // What credit() adds to: a damaged stored balance counts as its whole coins.
    return static_cast<double>(gameControllerScript::storedCoins(engine().prefs()));
}

std::optional<double> shopScript::creditAmount(const std::string& productId) const {
    // processPurchase credits every pack with this identifier.
    double coins = 0.0;
    for (const Pack& pack : kPacks)
        if (productId == (this->*pack.item).id)
            coins += static_cast<double>(pack.coins);
    // Each pack is worth more than 0 coins, so a sum of 0 can only mean that no identifier
    // matched.
    if (coins == 0.0)
        return std::nullopt;
    return coins;
}

// Asks about the preferences as a whole and not about the coin key alone, so another value still
// waiting to be saved also makes this false.
bool shopScript::creditSaved() const { return !engine().prefs().unsaved(); }

void shopScript::boughtWindowDown() {
    if (boughtWindow)
        boughtWindow->setActive(false);
}

} // namespace cbx::game
