#pragma once
// Test double of the purchase service: records the initialisations and purchase requests and
// lets the test answer each one through the listener it was given.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/purchases/Purchases.h"

namespace cbx::services {

class ScriptedPurchases : public Purchases {
  public:
    struct Init {
        ObjectRef owner;
        StoreListener* listener;
        ConfigurationBuilder configuration;
    };
    std::vector<Init> inits;
    std::vector<std::string> purchaseRequests;
    std::map<std::string, ProductMetadata> prices; // what the controller's products carry
    std::vector<std::string> lookups;              // product ids looked up through the controller

    PurchasingModule standardModule() override { return {"scripted"}; }
    void initialize(const ObjectRef& owner, StoreListener& listener,
                    const ConfigurationBuilder& configuration) override {
        inits.push_back({owner, &listener, configuration});
    }

    // The latest listener while its owner lives, else nullptr.
    StoreListener* listener() const {
        return !inits.empty() && inits.back().owner ? inits.back().listener : nullptr;
    }

    class Controller : public StoreController {
      public:
        explicit Controller(ScriptedPurchases& store) : store_(store) {
            for (const auto& d : store.inits.back().configuration.products) {
                Product p{d.id, d.type, {}, {}};
                if (auto it = store.prices.find(d.id); it != store.prices.end())
                    p.metadata = it->second;
                products_[d.id] = p;
            }
        }
        const Product* product(const std::string& id) const override {
            store_.lookups.push_back(id);
            auto it = products_.find(id);
            return it == products_.end() ? nullptr : &it->second;
        }
        void initiatePurchase(const std::string& id) override {
            store_.purchaseRequests.push_back(id);
        }

      private:
        ScriptedPurchases& store_;
        std::map<std::string, Product> products_;
    };

    // Answers the latest initialisation with success.
    std::shared_ptr<Controller> succeed() {
        auto controller = std::make_shared<Controller>(*this);
        if (auto* l = listener())
            l->onInitialized(controller, std::make_shared<StoreExtensions>());
        return controller;
    }
    void failInit(InitializationFailureReason reason, std::optional<std::string> message) {
        if (auto* l = listener())
            l->onInitializeFailed(reason, message);
    }
    // Delivers a purchase; Pending when no listener is there to take it.
    PurchaseProcessingResult deliver(const std::string& id) {
        auto* l = listener();
        if (!l)
            return PurchaseProcessingResult::Pending;
        return l->processPurchase({Product{id, ProductType::NonConsumable, {}, "T-" + id}});
    }
    void failPurchase(const std::string& id, PurchaseFailureReason reason,
                      std::optional<std::string> description = {}) {
        if (auto* l = listener())
            l->onPurchaseFailed(Product{id, ProductType::NonConsumable, {}, {}}, reason,
                                description);
    }
};

} // namespace cbx::services
