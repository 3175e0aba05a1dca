#include "Assets/shopScript.h"

#include <charconv>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

using cbx::services::ProductType;

namespace {
constexpr float kCoins500 = 500.0f;
constexpr float kCoins1k = 1000.0f;
constexpr float kCoins5k = 5000.0f;
constexpr float kCoins10k = 10000.0f;
} // namespace

void shopScript::start() { setupBuilder(); }

void shopScript::setupBuilder() {
    auto* service = cbx::services::purchases(engine());
    if (!service) {
        engine().log("shop: no purchase service is set up; the coin packs cannot be bought");
        return;
    }
    auto builder = cbx::services::ConfigurationBuilder::instance(service->standardModule());
    for (const auto* item : {&coins500, &coins1k, &coins5k, &coins10k})
        builder.addProduct(item->id, ProductType::NonConsumable);
    service->initialize(objectRef(), *this, builder);
}

std::string shopScript::priceLabel(const std::string& currency, double price) {
    // Shortest digits that read back as the same number: 0.99, not 0.98999999999999999.
    char digits[64];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, price);
    std::string number = ec == std::errc() ? std::string(digits, end) : std::to_string(price);
    return currency + " " + number;
}

void shopScript::onInitialized(std::shared_ptr<cbx::services::StoreController> controller,
                               std::shared_ptr<cbx::services::StoreExtensions>) {
    engine().log("success initiali");
    m_StoreController = std::move(controller);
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

void shopScript::buy(const NonConsumableItem& item) {
    // Before the store has answered, or after it failed, there is nothing to buy from.
    if (!m_StoreController) {
        engine().log("shop: the store is not ready; " + item.id + " cannot be bought now");
        return;
    }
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
    if (id == coins500.id) {
        engine().log("500 coins bought");
        coins500Bought();
    }
    if (id == coins1k.id) {
        engine().log("1000 coins bought");
        coins1kBought();
    }
    if (id == coins5k.id) {
        engine().log("5000 coins bought");
        coins5kBought();
    }
    if (id == coins10k.id) {
        engine().log("10000 coins bought");
        coins10kBought();
    }
    return cbx::services::PurchaseProcessingResult::Complete;
}

void shopScript::onPurchaseFailed(const cbx::services::Product&,
                                  cbx::services::PurchaseFailureReason,
                                  const std::optional<std::string>&) {
    engine().log("purchase fauilde");
}

void shopScript::credit(float coins) {
    auto& prefs = engine().prefs();
    const float balance = gameControllerScript::soundCoin(prefs.getFloat("coin")) + coins;
    prefs.setFloat("coin", balance);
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
    return gameControllerScript::soundCoin(engine().prefs().getFloat("coin"));
}

std::optional<double> shopScript::creditAmount(const std::string& productId) const {
    // processPurchase credits every pack with this identifier.
    double coins = 0.0;
    if (productId == coins500.id)
        coins += kCoins500;
    if (productId == coins1k.id)
        coins += kCoins1k;
    if (productId == coins5k.id)
        coins += kCoins5k;
    if (productId == coins10k.id)
        coins += kCoins10k;
    if (coins == 0.0)
        return std::nullopt;
    return coins;
}

void shopScript::boughtWindowDown() {
    if (boughtWindow)
        boughtWindow->setActive(false);
}
