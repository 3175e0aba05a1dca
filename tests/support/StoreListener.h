// A store listener for tests that drive a store directly: it keeps the controller it is handed
// and answers every delivery complete; failures go unheard unless a test overrides them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/purchases/Purchases.h"

namespace testsupport {

struct CompletingListener : cbx::services::StoreListener {
    std::shared_ptr<cbx::services::StoreController> controller;

    void onInitialized(std::shared_ptr<cbx::services::StoreController> c,
                       std::shared_ptr<cbx::services::StoreExtensions>) override {
        controller = std::move(c);
    }
    void onInitializeFailed(cbx::services::InitializationFailureReason,
                            const std::optional<std::string>&) override {}
    cbx::services::PurchaseProcessingResult
    processPurchase(const cbx::services::PurchaseEvent&) override {
        return cbx::services::PurchaseProcessingResult::Complete;
    }
    void onPurchaseFailed(const cbx::services::Product&, cbx::services::PurchaseFailureReason,
                          const std::optional<std::string>&) override {}
};

} // namespace testsupport
