#pragma once
// The coin shop: four coin packs sold through the in-app purchase service, their prices on the
// shop page, and the bought window after a pack has been credited.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/services/purchases/Purchases.h"

namespace cbx::game {

// A coin pack as the scene keeps it; the game reads only `id`.
struct NonConsumableItem {
    std::string name;
    std::string id;
    std::string desc;
    float price = 0.0f;
};

class shopScript : public cbx::Component,
                   public cbx::services::StoreListener,
                   public cbx::services::CreditBalance {
  public:
    // --- fields, in declaration order ---
    NonConsumableItem coins500;
    NonConsumableItem coins1k;
    NonConsumableItem coins5k;
    NonConsumableItem coins10k;
    cbx::ObjectRef coinText;
    cbx::ObjectRef coins500PriceText;
    cbx::ObjectRef coins1kPriceText;
    cbx::ObjectRef coins5kPriceText;
    cbx::ObjectRef coins10kPriceText;
    cbx::ObjectRef boughtWindow;

    void start() override;

    void setupBuilder();
    void buy500Coins();
    void buy1kCoins();
    void buy5kCoins();
    void buy10kCoins();
    void coins500Bought();
    void coins1kBought();
    void coins5kBought();
    void coins10kBought();
    void boughtWindowDown();

    // --- the purchase service's callbacks ---
    void onInitialized(std::shared_ptr<cbx::services::StoreController> controller,
                       std::shared_ptr<cbx::services::StoreExtensions> extensions) override;
    void onInitializeFailed(cbx::services::InitializationFailureReason reason,
                            const std::optional<std::string>& message) override;
    cbx::services::PurchaseProcessingResult
    processPurchase(const cbx::services::PurchaseEvent& event) override;
    void onPurchaseFailed(const cbx::services::Product& product,
                          cbx::services::PurchaseFailureReason reason,
                          const std::optional<std::string>& description) override;

    // --- the stored coins, so the store can tell a credited pack after a kill ---
    double creditBalance() const override;
    const cbx::services::CreditBalance* balance() const override { return this; }
    std::optional<double> creditAmount(const std::string& productId) const override;
    bool creditSaved() const override;

    // A price as the shop page shows it: "USD 0.99".
    static std::string priceLabel(const std::string& currency, double price);
    bool storeReady() const { return static_cast<bool>(m_StoreController); }

  private:
    void buy(const NonConsumableItem& item);
    void credit(std::int64_t coins);

    std::shared_ptr<cbx::services::StoreController> m_StoreController;
};

} // namespace cbx::game
