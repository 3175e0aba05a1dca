#pragma once
// The local store: a price list, a confirm card that the player approves or cancels, failures
// that can be provoked, and a ledger file ("purchases.json" in the data folder). A purchase is
// written to the ledger as paid, durably, before its delivery reaches the game, and marked
// finished only once the game has answered complete: a purchase paid but not credited (the
// game was killed in between) is delivered again at the next initialisation, and one answered
// complete is never delivered again. When the listener tells its balance (CreditBalance), the
// entry also notes the balance before each hand-over, so a kill after the game's credit but
// before the finished mark is recognised at the next start instead of credited twice.
//
// A step that fails to write refuses before the payment (the paid entry), or leaves the pack to
// be delivered exactly once: a hand-over that cannot be noted is tried again later, a credit
// whose balance the game could not save waits for that save before it is marked finished, and
// a ledger write that fails is kept in memory, reported once and tried again at the next pump.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Callback.h"
#include "platform/engine/KeyValueStorage.h"
#include "platform/services/EventQueue.h"
#include "platform/services/purchases/Purchases.h"

namespace cbx {
class Json;
}

namespace cbx::services {

class LocalPurchases : public Purchases {
  public:
    LocalPurchases* local() override { return this; }
    // A product the local store sells, at its price.
    struct Price {
        const char* id;
        const char* currency;
        double amount;
        const char* title;
    };
    struct LedgerEntry {
        std::string transaction;
        std::string product;
        bool finished = false;
        // The listener's balance just before the latest hand-over, and what the credit adds.
        std::optional<double> balanceBefore;
        double amount = 0.0;
        // In memory only: credited, but the listener's balance is not saved yet (finished once
        // it is); and a delivery that could not be noted, tried again at a later pump.
        bool awaitingSave = false;
        bool retryDelivery = false;
    };

    // With an empty folder the ledger lives in memory only.
    explicit LocalPurchases(std::filesystem::path dataDir = {},
                            Callback<void(const std::string&)> warn = {});
    // The ledger under `key` of `storage` (the browser's local storage), with the same rules:
    // a stored value that cannot be read is copied aside under a new key, and when that copy
    // cannot be stored it is left as it is and nothing can be bought.
    LocalPurchases(std::shared_ptr<KeyValueStorage> storage, std::string key,
                   Callback<void(const std::string&)> warn = {});
    ~LocalPurchases() override;

    // The price list's entry for product `id`, or nullptr when the store does not sell it.
    static const Price* price(std::string_view id);

    PurchasingModule standardModule() override { return {"local"}; }
    void initialize(const ObjectRef& owner, StoreListener& listener,
                    const ConfigurationBuilder& configuration) override;
    void pump(double now) override;
    Restored restore() override;

    // --- provoked failures ---
    void setInitializationFails(bool fails) { initFails_ = fails; }

    // --- the confirm card (script `store approve|cancel|fail`) ---
    bool confirming() const { return confirming_.has_value(); }
    const std::string& confirmingProduct() const;
    // False when no card is showing.
    bool approve();
    bool cancel();
    bool fail();

    const std::vector<LedgerEntry>& ledger() const { return ledger_; }
    // The ledger as one line of JSON (what the store would write), or an empty string when it
    // holds nothing: a replay starts from it.
    std::string ledgerText() const;
    // False when a damaged ledger could not be kept aside: nothing can be bought then.
    bool recordable() const { return !unrecordable_; }
    // True when `text` is a ledger this store reads; otherwise false with what is wrong.
    static bool ledgerReads(const std::string& text, std::string& error);
    const std::filesystem::path& ledgerPath() const { return file_; }

  private:
    struct Session;
    class Controller;
    void startPurchase(const std::shared_ptr<Session>& session, const std::string& id);
    void deliver(const std::string& transaction);
    // Delivers every entry of `session`'s products paid and not finished; returns how many.
    int redeliver(const Session& session);
    // False when the balance shows the entry credited already (it is then marked finished),
    // or when the hand-over cannot be noted durably (it then waits for the next start).
    bool noteHandOver(LedgerEntry& e, const CreditBalance& balance);
    void failPurchase(const std::string& id, PurchaseFailureReason reason, std::string text);
    // Ends the confirm card without a payment; false when no card is showing.
    bool refuse(PurchaseFailureReason reason, std::string text);
    Json ledgerJson() const;
    bool save();
    // Marks the credited entry finished, or awaiting the listener's save of its balance.
    void settle(LedgerEntry& e, const CreditBalance* balance);
    // Finishes what waited for the balance's save, and tries again what failed to write.
    void retryPending(double now);
    void loadLedger();
    void keepLedgerAside(const std::string& why);
    void keepStoredLedgerAside(const std::string& why);
    // The ledger's file or storage key, for messages.
    std::string where() const;
    LedgerEntry* entry(const std::string& transaction);
    // A transaction id no entry has; nullopt once the numbers are used up.
    std::optional<std::string> newTransactionId();
    void post(Callback<void()> event) { queue_.post(std::move(event)); }

    std::filesystem::path file_;
    Callback<void(const std::string&)> warn_;
    std::shared_ptr<KeyValueStorage> storage_;
    std::string storageKey_;
    bool unrecordable_ = false; // a damaged stored ledger could not be kept aside
    bool initFails_ = false;
    std::shared_ptr<Session> session_; // the latest initialisation
    std::optional<std::string> confirming_;
    std::vector<LedgerEntry> ledger_;
    long long nextTransaction_ = 1;
    bool unsaved_ = false;  // the latest ledger write failed (reported once until one succeeds)
    double retryAt_ = 0.0;  // game time of the next try of what failed to write
    double lastPump_ = 0.0; // game time of the latest pump
    EventQueue queue_;
};

LocalPurchases* localPurchases(Engine& engine);

} // namespace cbx::services
