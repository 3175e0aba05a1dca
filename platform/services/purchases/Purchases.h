#pragma once
// In-app purchases: a product configuration built from a store module, initialisation with a
// listener, price lookup and purchases through the store controller, and the listener's
// callbacks, always on the main loop (from pump()). The listener is called only while the
// object that initialised the service is in the scene.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"

namespace cbx {
class Engine;
}

namespace cbx::services {

class CreditBalance;
class LocalPurchases;

enum class ProductType { Consumable = 0, NonConsumable = 1 };

struct ProductMetadata {
    std::string isoCurrencyCode; // ISO 4217
    double localizedPrice = 0.0;
    std::string localizedTitle;
};

struct Product {
    std::string id;
    ProductType type = ProductType::Consumable;
    ProductMetadata metadata;
    std::string transactionId; // set on a delivered purchase
};

struct PurchasingModule {
    std::string store; // "local", ...
};

struct ConfigurationBuilder {
    PurchasingModule module;
    struct Definition {
        std::string id;
        ProductType type;
    };
    std::vector<Definition> products;

    static ConfigurationBuilder instance(PurchasingModule module) {
        return {std::move(module), {}};
    }
    ConfigurationBuilder& addProduct(const std::string& id, ProductType type) {
        products.push_back({id, type});
        return *this;
    }
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
const char* failureReasonName(PurchaseFailureReason reason);

enum class PurchaseProcessingResult { Complete = 0, Pending = 1 };

struct PurchaseEvent {
    Product purchasedProduct;
};

// Given to the listener on success: the products and the purchase entry.
class StoreController {
  public:
    virtual ~StoreController() = default;
    // The configured product with this identifier, or nullptr.
    virtual const Product* product(const std::string& id) const = 0;
    virtual void initiatePurchase(const std::string& id) = 0;
};

// Store-specific extras; the game uses none.
class StoreExtensions {
  public:
    virtual ~StoreExtensions() = default;
};

class StoreListener {
  public:
    virtual ~StoreListener() = default;
    virtual void onInitialized(std::shared_ptr<StoreController> controller,
                               std::shared_ptr<StoreExtensions> extensions) = 0;
    virtual void onInitializeFailed(InitializationFailureReason reason,
                                    const std::optional<std::string>& message) = 0;
    // Answer Complete once the purchase has been credited; the store then finishes it.
    virtual PurchaseProcessingResult processPurchase(const PurchaseEvent& event) = 0;
    virtual void onPurchaseFailed(const Product& product, PurchaseFailureReason reason,
                                  const std::optional<std::string>& description) = 0;
    // The listener's balance when it offers one (see CreditBalance), else nullptr.
    virtual const CreditBalance* balance() const { return nullptr; }
};

// What a listener may also offer so that a credit survives a kill between the game's write of
// the balance and the store's finished mark: the store notes the balance before it hands a
// delivery over and, after a restart, tells from the balance whether the credit happened.
class CreditBalance {
  public:
    virtual ~CreditBalance() = default;
    // The balance a credit is added to, as the game stores it.
    virtual double creditBalance() const = 0;
    // What the product adds to the balance, or nullopt when it adds nothing countable.
    virtual std::optional<double> creditAmount(const std::string& productId) const = 0;
    // False while the balance as credited is only in memory (its save failed): the store then
    // waits with the finished mark, so that a restart that finds the old balance credits again.
    virtual bool creditSaved() const { return true; }
};

class Purchases {
  public:
    virtual ~Purchases() = default;
    // The on-device stand-in when this is it (its debug controls need it), else nullptr.
    virtual LocalPurchases* local() { return nullptr; }
    // The module of the device's store.
    virtual PurchasingModule standardModule() = 0;
    // `listener` must belong to `owner`: nothing reaches it once `owner` has left the scene.
    virtual void initialize(const ObjectRef& owner, StoreListener& listener,
                            const ConfigurationBuilder& configuration) = 0;
    // Advances the service to game time `now` and delivers what is due (local services).
    virtual void pump(double /*now*/) {}

    // What a restore of purchases found: purchases paid but not yet credited, delivered again
    // now, or that the store could not be asked (not initialised yet, or switched off).
    struct Restored {
        bool asked = false;
        int delivered = 0;
    };
    // Delivers again to the initialised listener every purchase paid and not yet credited, as
    // a new start would.
    virtual Restored restore() { return {}; }
};

// The engine's purchase service, or nullptr when none is set.
Purchases* purchases(Engine& engine);

} // namespace cbx::services
