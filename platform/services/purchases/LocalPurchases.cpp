#include "platform/services/purchases/LocalPurchases.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SafeFile.h"

namespace cbx::services {

namespace {
// newTransactionId() puts this before the number and transactionNumber() strips it again. With
// another prefix, the ids of ledgers already written would no longer count towards the highest
// number.
constexpr const char* kIdPrefix = "local-";
// About 130 000 purchases; a bigger file is not one this store wrote.
constexpr std::size_t kMaxLedgerBytes = 16u << 20;
} // namespace

// One initialisation: the listener it was given and the products it configured. Controllers of
// an older initialisation point at a session that is no longer the service's and do nothing.
struct LocalPurchases::Session {
    // Tested by live() before each use of the listener, which is a raw pointer and may dangle once
    // its owner is gone.
    ObjectRef owner;
    StoreListener* listener = nullptr;
    std::map<std::string, Product> products;
    bool ready = false;
    StoreListener* live() const { return owner ? listener : nullptr; }
};

// Holds its session weakly, so a controller the game keeps does not keep a replaced session alive;
// once the session is gone, a lookup gives nullptr and a purchase request is ignored without a
// callback.
class LocalPurchases::Controller : public StoreController {
  public:
    Controller(LocalPurchases& store, std::shared_ptr<Session> session)
        : store_(store), session_(std::move(session)) {}
    const Product* product(const std::string& id) const override {
        auto session = session_.lock();
        if (!session)
            return nullptr;
        // The pointer handed out refers to the session's own map, so it is good only as long as
        // that session.
        auto it = session->products.find(id);
        return it == session->products.end() ? nullptr : &it->second;
    }
    void initiatePurchase(const std::string& id) override {
        if (auto session = session_.lock())
            store_.startPurchase(session, id);
    }

  private:
    LocalPurchases& store_;
    std::weak_ptr<Session> session_;
};

namespace {
// initialize() copies currency, amount and title from here into the products; a configured id
// without a row here is dropped.
constexpr LocalPurchases::Price kPrices[] = {
    {"coins_500", "USD", 0.99, "500 coins"},
    {"coins_1k", "USD", 4.99, "1000 coins"},
    {"coins_5k", "USD", 19.99, "5000 coins"},
    {"coins_10k", "USD", 34.99, "10000 coins"},
};
} // namespace

const LocalPurchases::Price* LocalPurchases::price(std::string_view id) {
    for (const Price& p : kPrices)
        if (id == p.id)
            return &p;
    // A hit points into the static table, so callers may keep the pointer.
    return nullptr;
}

LocalPurchases::LocalPurchases(std::filesystem::path dataDir,
                               Callback<void(const std::string&)> warn)
    : warn_(std::move(warn)) {
    // Without a folder, file_ stays empty, which loadLedger() and save() take to mean a ledger in
    // memory only.
    if (kHaveFiles && !dataDir.empty())
        file_ = dataDir / "purchases.json";
    loadLedger();
}

LocalPurchases::~LocalPurchases() = default;

LocalPurchases::LocalPurchases(std::shared_ptr<KeyValueStorage> storage, std::string key,
                               Callback<void(const std::string&)> warn)
    : warn_(std::move(warn)), storage_(std::move(storage)), storageKey_(std::move(key)) {
    loadLedger();
}

std::string LocalPurchases::where() const {
    return storage_ ? "'" + storageKey_ + "' in local storage" : file_.string();
}

namespace {

// The ledger's entries and counter, or false with what is wrong. Nothing here throws: the web
// build cannot catch.
bool readLedger(const std::string& text, long long& next,
                std::vector<LocalPurchases::LedgerEntry>& entries, std::string& error) {
    // A key written twice would be read as one of its values, silently: the reader refuses it.
    bool ok = false;
    const Json json = Json::parse(text, ok, &error);
    if (!ok)
        return false;
    // A number that is not a whole one within range (2.2e56, -3, 1.5) is damage, not a
    // transaction counter: converting it would be undefined.
    const Json& counter = json["next"];
    const bool whole = counter.kind() == Json::Kind::Int || counter.kind() == Json::Kind::Unsigned;
    if (!whole || counter.asInt() < 0) { // asInt() wraps a count past long long below zero
        error = "\"next\" is not a whole transaction number";
        return false;
    }
    next = counter.asInt();
    if (!json["transactions"].isArray()) {
        error = "\"transactions\" is not a list";
        return false;
    }
    std::set<std::string_view> seen; // views into `json`, which outlives it
    for (const Json& e : json["transactions"]) {
        for (const char* key : {"transaction", "product", "state"})
            if (!e[key].isString()) {
                error = std::string("a transaction's \"") + key + "\" is not a text";
                return false;
            }
        LocalPurchases::LedgerEntry entry{e["transaction"].asString(),
                                          e["product"].asString(),
                                          e["state"].asString() == "finished",
                                          {},
                                          0.0};
        if (e.contains("balanceBefore")) {
            if (!e["balanceBefore"].isNumber() || !e["amount"].isNumber()) {
                error = "a transaction's balance or amount is not a number";
                return false;
            }
            entry.balanceBefore = e["balanceBefore"].asReal();
            entry.amount = e["amount"].asReal();
        }
        // Looked up in a tree, not against every earlier entry: a ledger at its size limit
        // holds about 130 000 transactions.
        if (!seen.insert(e["transaction"].asString()).second) {
            error =
                "transaction \"" + quoteForMessage(entry.transaction, 40) + "\" is written twice";
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// The number of a transaction id of this store ("local-N"), or 0.
long long transactionNumber(const std::string& id) {
    long long n = 0;
    if (id.rfind(kIdPrefix, 0) != 0)
        return 0;
    const char* digits = id.c_str() + std::strlen(kIdPrefix);
    auto [end, ec] = std::from_chars(digits, id.c_str() + id.size(), n);
    // The number must reach the end of the id: "local-12" gives 12, while "local-12x" or a number
    // too big for long long gives 0 and does not affect the numbering.
    return ec == std::errc() && end == id.c_str() + id.size() ? n : 0;
}

} // namespace

void LocalPurchases::loadLedger() {
    std::string text;
    if (storage_) {
        std::optional<std::string> stored = storage_->get(storageKey_);
        if (!stored)
            return; // no purchases yet
        text = std::move(*stored);
    } else {
        if (!kHaveFiles || file_.empty())
            return;
        removeStaleTemps(file_);
        FileRead read = readRegularFile(file_, kMaxLedgerBytes);
        if (read.status == ReadStatus::Missing)
            return; // no purchases yet
        if (read.status == ReadStatus::Failed) {
            // The disk failed to read it: not damage. It may hold a pack paid and not yet
            // delivered, so it stays as it is, and nothing can be bought until it reads again.
            unrecordable_ = true;
            if (warn_)
                warn_("the purchase ledger " + file_.string() + " cannot be read (" + read.why() +
                      "); it is left as it is and nothing can be bought until the next start");
            return;
        }
        if (read.status != ReadStatus::Read) {
            keepLedgerAside(read.why());
            return;
        }
        text = std::move(read.text);
    }
    std::string error;
    if (!readLedger(text, nextTransaction_, ledger_, error)) {
        keepLedgerAside(error);
        return;
    }
    // A new purchase must never take the id of one in the ledger, whatever "next" says: its
    // delivery would find the older entry and credit nothing.
    long long highest = 0;
    for (const auto& e : ledger_)
        highest = std::max(highest, transactionNumber(e.transaction));
    if (highest >= nextTransaction_) {
        if (warn_)
            warn_("the purchase ledger " + where() + " says the next transaction is " +
                  std::to_string(nextTransaction_) + " but holds local-" + std::to_string(highest) +
                  "; new purchases are numbered after it");
        nextTransaction_ = highest == std::numeric_limits<long long>::max() ? highest : highest + 1;
    }
}

void LocalPurchases::keepLedgerAside(const std::string& why) {
    // Kept aside, never overwritten: it may hold purchases paid and not yet credited.
    ledger_.clear();
    // Also drops whatever readLedger() had filled in before it failed; the fresh ledger starts
    // again at local-1.
    nextTransaction_ = 1;
    if (storage_) {
        keepStoredLedgerAside(why);
        return;
    }
    if (!kHaveFiles)
        return; // never reached: without files only a stored ledger is read
    const std::optional<std::filesystem::path> aside = keepAside(file_);
    if (warn_)
        warn_("the purchase ledger " + file_.string() + " cannot be read (" + why + "); " +
              (aside ? "moved aside to " + aside->string()
                     : "it could not be moved aside: " + describeError(errno)));
    if (!aside) {
        file_.clear(); // never write over it
        // The cleared path alone would make save() take the ledger for a memory-only one and
        // report success; this flag makes it fail, so approve() takes no payment.
        unrecordable_ = true;
    }
}

void LocalPurchases::keepStoredLedgerAside(const std::string& why) {
    const std::string aside = firstFreeAsideKey(*storage_, storageKey_);
    // The value is copied, not moved: the damaged original stays under its key until the next
    // successful save() replaces it.
    if (storage_->copy(storageKey_, aside)) {
        if (warn_)
            warn_("the purchase ledger " + where() + " cannot be read (" + why + "); kept it as '" +
                  aside + "'");
        return;
    }
    // Writing over the only copy could lose a purchase paid and not yet credited; with nothing
    // recorded durably, nothing can be bought either.
    unrecordable_ = true;
    if (warn_)
        warn_("the purchase ledger " + where() + " cannot be read (" + why +
              ") and could not be kept aside (local storage is full or switched off); it stays "
              "as it is and nothing can be bought until some storage is free");
}

// Writes the layout that readLedger() accepts, so the two must change together: a renamed key
// would make existing ledgers count as damaged.
Json LocalPurchases::ledgerJson() const {
    Json json;
    json["next"] = nextTransaction_;
    json["transactions"] = Json::array();
    for (const auto& e : ledger_) {
        Json entry = Json::object({{"transaction", e.transaction},
                                   {"product", e.product},
                                   {"state", e.finished ? "finished" : "paid"}});
        if (e.balanceBefore) {
            entry["balanceBefore"] = *e.balanceBefore;
            entry["amount"] = e.amount;
        }
        json["transactions"].push(std::move(entry));
    }
    return json;
}

std::string LocalPurchases::ledgerText() const {
    // An empty ledger whose counter has moved on, as after a payment that could not be saved,
    // still gives JSON, so that the number is not lost.
    if (ledger_.empty() && nextTransaction_ == 1)
        return {};
    return ledgerJson().dump();
}

bool LocalPurchases::ledgerReads(const std::string& text, std::string& error) {
    // Reads into throwaway variables, so checking a text touches no store's ledger.
    long long next = 0;
    std::vector<LedgerEntry> entries;
    return readLedger(text, next, entries, error);
}

bool LocalPurchases::save() {
    if (unrecordable_)
        return false;
    if ((!kHaveFiles || file_.empty()) && !storage_)
        return true;
    const std::string text = ledgerJson().dump(1) + "\n";
    bool written = false;
    std::string why = "local storage is full or switched off";
    if (storage_) {
        written = storage_->set(storageKey_, text);
    } else if (kHaveFiles) {
        written = writeFileAtomically(file_, text);
        if (!written)
            why = describeError(errno);
    }
    if (written) {
        if (unsaved_ && warn_)
            warn_("the purchase ledger " + where() + " is written again");
        unsaved_ = false;
        return true;
    }
    // Kept in memory and tried again at the next pump; said once, not at every try.
    if (!unsaved_ && warn_)
        warn_("the purchase ledger " + where() + " cannot be written (" + why +
              "); it is kept and written again shortly");
    // The first try again at the next pump, before the game's balance moves on; then each
    // second, so that a disk that stays full is not written every frame.
    retryAt_ = unsaved_ ? lastPump_ + 1.0 : lastPump_;
    unsaved_ = true;
    return false;
}

std::optional<std::string> LocalPurchases::newTransactionId() {
    // The largest value is never handed out, so the increment below cannot overflow. A number is
    // used up even when the purchase is then not recorded, which leaves only a gap.
    while (nextTransaction_ < std::numeric_limits<long long>::max()) {
        std::string id = kIdPrefix + std::to_string(nextTransaction_++);
        if (!entry(id))
            return id;
    }
    return std::nullopt;
}

// The pointer holds only until an entry is added or removed, since the vector may move its
// contents; look the entry up again after calling out to the listener.
LocalPurchases::LedgerEntry* LocalPurchases::entry(const std::string& transaction) {
    for (auto& e : ledger_)
        if (e.transaction == transaction)
            return &e;
    return nullptr;
}

void LocalPurchases::initialize(const ObjectRef& owner, StoreListener& listener,
                                const ConfigurationBuilder& configuration) {
    auto session = std::make_shared<Session>();
    session->owner = owner;
    session->listener = &listener;
    for (const auto& d : configuration.products) {
        const Price* listed = price(d.id);
        if (!listed)
            continue; // unknown to this store
        session->products[d.id] =
            Product{d.id, d.type, {listed->currency, listed->amount, listed->title}, {}};
    }
    session_ = session;
    confirming_.reset(); // a card of an earlier scene is gone with it
    post([this, session] {
        if (session != session_)
            return;
        StoreListener* l = session->live();
        if (!l)
            return;
        if (initFails_ || session->products.empty()) {
            l->onInitializeFailed(initFails_ ? InitializationFailureReason::PurchasingUnavailable
                                             : InitializationFailureReason::NoProductsAvailable,
                                  std::string(initFails_ ? "the local store is switched off"
                                                         : "no product of the configuration "
                                                           "is on the price list"));
            return;
        }
        session->ready = true;
        l->onInitialized(std::make_shared<Controller>(*this, session),
                         std::make_shared<StoreExtensions>());
        // Paid but never answered complete: deliver again.
        redeliver(*session);
    });
}

int LocalPurchases::redeliver(const Session& session) {
    std::vector<std::string> unfinished;
    for (const auto& e : ledger_)
        if (!e.finished && !e.awaitingSave && session.products.count(e.product))
            unfinished.push_back(e.transaction);
    for (const auto& t : unfinished)
        deliver(t);
    return static_cast<int>(unfinished.size());
}

Purchases::Restored LocalPurchases::restore() {
    if (!session_ || !session_->ready || !session_->live())
        return {};
    return {true, redeliver(*session_)};
}

void LocalPurchases::startPurchase(const std::shared_ptr<Session>& session, const std::string& id) {
    // The checks run from the store to the product, and the first that fails names the reason. A
    // controller that outlived a newer initialisation also ends here if its session is still held
    // by a queued event.
    if (session != session_ || !session->ready) {
        failPurchase(id, PurchaseFailureReason::PurchasingUnavailable, "the store is not ready");
    } else if (confirming_) {
        failPurchase(id, PurchaseFailureReason::ExistingPurchasePending,
                     "another purchase is waiting for its answer");
    } else if (!session->products.count(id)) {
        failPurchase(id, PurchaseFailureReason::ProductUnavailable, "no such product");
    } else {
        // Only opens the card: nothing is recorded or paid until approve().
        confirming_ = id;
    }
}

const std::string& LocalPurchases::confirmingProduct() const {
    // Static, because the function returns a reference and needs something lasting to refer to
    // when no card shows.
    static const std::string none;
    return confirming_ ? *confirming_ : none;
}

void LocalPurchases::failPurchase(const std::string& id, PurchaseFailureReason reason,
                                  std::string text) {
    // The failure belongs to the session current now; if another initialisation follows before the
    // event runs, the listener of this one is still told, provided its owner is alive.
    auto session = session_;
    post([session, id, reason, text] {
        if (!session)
            return;
        StoreListener* l = session->live();
        if (!l)
            return;
        // A product that is not configured has no entry to copy, so the listener gets a bare one
        // that carries just the id.
        Product product{id, ProductType::NonConsumable, {}, {}};
        if (auto it = session->products.find(id); it != session->products.end())
            product = it->second;
        l->onPurchaseFailed(product, reason, text);
    });
}

bool LocalPurchases::approve() {
    if (!confirming_)
        return false;
    // Copied before the reset destroys it. The card closes whatever happens next, and true tells
    // the caller that a card was answered, not that the payment went through.
    const std::string id = *confirming_;
    confirming_.reset();
    const std::optional<std::string> fresh = newTransactionId();
    if (!fresh) {
        failPurchase(id, PurchaseFailureReason::PurchasingUnavailable,
                     "the ledger has no transaction number left");
        return true;
    }
    const std::string transaction = *fresh;
    ledger_.push_back({transaction, id, false, {}, 0.0});
    // The payment stands only once it is on disk; otherwise nothing is taken.
    if (!save()) {
        // Nothing was added since the push above, so the last entry is this one.
        ledger_.pop_back();
        failPurchase(id, PurchaseFailureReason::PurchasingUnavailable,
                     "the purchase could not be recorded");
        return true;
    }
    // Queued by id and not by pointer, as further purchases may move the ledger's entries before
    // the event runs.
    post([this, transaction] { deliver(transaction); });
    return true;
}

bool LocalPurchases::refuse(PurchaseFailureReason reason, std::string text) {
    if (!confirming_)
        return false;
    const std::string id = *confirming_;
    confirming_.reset();
    failPurchase(id, reason, std::move(text));
    return true;
}

bool LocalPurchases::cancel() {
    return refuse(PurchaseFailureReason::UserCancelled, "cancelled by the player");
}

bool LocalPurchases::fail() {
    return refuse(PurchaseFailureReason::PaymentDeclined, "the payment was declined");
}

void LocalPurchases::deliver(const std::string& transaction) {
    LedgerEntry* e = entry(transaction);
    if (!e || e->finished || e->awaitingSave || !session_)
        return;
    StoreListener* l = session_->live();
    auto product = session_->products.find(e->product);
    // Nobody to credit it now: it stays paid and comes again at the next initialisation.
    if (!l || product == session_->products.end())
        return;
    const CreditBalance* balance = l->balance();
    if (balance && !noteHandOver(*e, *balance))
        return;
    e->retryDelivery = false;
    Product delivered = product->second;
    delivered.transactionId = transaction;
    if (l->processPurchase(PurchaseEvent{delivered}) != PurchaseProcessingResult::Complete)
        return;
    if (LedgerEntry* done = entry(transaction))
        settle(*done, session_->live() ? l->balance() : nullptr);
}

void LocalPurchases::settle(LedgerEntry& e, const CreditBalance* balance) {
    // Finished only once the credit is as durable as the mark: a balance that is in memory
    // alone would be gone at a restart that no longer delivers the pack.
    if (balance && !balance->creditSaved()) {
        e.awaitingSave = true;
        return;
    }
    e.awaitingSave = e.retryDelivery = false;
    e.finished = true;
    save();
}

void LocalPurchases::retryPending(double now) {
    StoreListener* l = session_ ? session_->live() : nullptr;
    const CreditBalance* balance = l ? l->balance() : nullptr;
    // Without a listener the balance cannot be asked: the next scene's shop answers.
    if (balance && balance->creditSaved())
        for (auto& e : ledger_)
            if (e.awaitingSave)
                settle(e, balance);
    if (now < retryAt_)
        return;
    std::vector<std::string> again;
    for (const auto& e : ledger_)
        if (e.retryDelivery && !e.finished && !e.awaitingSave)
            again.push_back(e.transaction);
    for (const auto& t : again)
        deliver(t);
    if (unsaved_)
        save();
}

namespace {
// The balance as a whole number of coins, rounded as printf's "%.0f" rounds.
std::string coins(double value) {
    // In the default rounding mode a half goes to the even neighbour, so 2.5 gives 2. A trailing
    // ".000000" is then cut off: "1500.000000" becomes "1500".
    std::string text = fixedText(std::nearbyint(value));
    if (text.size() > 7 && text.compare(text.size() - 7, 7, ".000000") == 0)
        text.resize(text.size() - 7);
    return text;
}
} // namespace

bool LocalPurchases::noteHandOver(LedgerEntry& e, const CreditBalance& balance) {
    const double now = balance.creditBalance();
    if (e.balanceBefore) {
        // Handed over before and never marked finished: the balance tells what happened.
        const double before = *e.balanceBefore;
        if (now == before + e.amount) {
            settle(e, &balance);
            return false;
        }
        if (now != before && warn_)
            warn_("purchase " + e.transaction + " (" + e.product + "): the balance is " +
                  coins(now) + ", neither " + coins(before) + " from before its credit nor " +
                  coins(before + e.amount) + " from after it; delivered again so that the " +
                  "purchase is not lost");
    }
    const std::optional<double> amount = balance.creditAmount(e.product);
    if (!amount)
        return true; // nothing countable to tell a credit by
    const auto previous = e.balanceBefore;
    const double previousAmount = e.amount;
    e.balanceBefore = now;
    e.amount = *amount;
    if (save())
        return true;
    // Handed over without the note, a kill after the credit would credit it again.
    e.balanceBefore = previous;
    e.amount = previousAmount;
    if (!e.retryDelivery && warn_)
        warn_("purchase " + e.transaction + " (" + e.product +
              ") waits: its delivery could not be recorded; it is tried again shortly, and at "
              "the next start");
    e.retryDelivery = true;
    return false;
}

void LocalPurchases::pump(double now) {
    lastPump_ = now;
    queue_.runQueued();
    retryPending(now);
}

LocalPurchases* localPurchases(Engine& engine) {
    Purchases* purchases = engine.services().purchases.get();
    return purchases ? purchases->local() : nullptr;
}

} // namespace cbx::services
