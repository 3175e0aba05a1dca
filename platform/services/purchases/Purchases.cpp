/*
 * Gives purchase failure reasons their names as text and fetches the engine's purchase service for
 * callers.
 */
#include "platform/services/purchases/Purchases.h"

#include "platform/engine/Engine.h"

namespace cbx::services {

const char* failureReasonName(PurchaseFailureReason reason) {
    // The switch has no default, so a compiler can warn when a new reason is left out; a value
    // outside the enumeration falls through to "Unknown".
    switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
        return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
        return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
        return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
        return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
        return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
        return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
        return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
        break;
    }
    return "Unknown";
}

// The services keep ownership, so callers must not delete the result.
Purchases* purchases(Engine& engine) { return engine.services().purchases.get(); }

} // namespace cbx::services
