#include "platform/services/purchases/LocalPurchases.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/ReadFile.h"

namespace cbx::services {

// One initialisation: the listener it was given and the products it configured. Controllers of
// an older initialisation point at a session that is no longer the service's and do nothing.
struct LocalPurchases::Session {
    ObjectRef owner;
    StoreListener* listener = nullptr;
    std::map<std::string, Product> products;
    bool ready = false;
    StoreListener* live() const { return owner ? listener : nullptr; }
};

class LocalPurchases::Controller : public StoreController {
  public:
    Controller(LocalPurchases& store, std::shared_ptr<Session> session)
        : store_(store), session_(std::move(session)) {}
    const Product* product(const std::string& id) const override {
        auto session = session_.lock();
        if (!session)
            return nullptr;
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

const std::map<std::string, LocalPurchases::Price>& LocalPurchases::priceList() {
    static const std::map<std::string, Price> prices = {
        {"coins_500", {"USD", 0.99, "500 coins"}},
        {"coins_1k", {"USD", 4.99, "1000 coins"}},
        {"coins_5k", {"USD", 19.99, "5000 coins"}},
        {"coins_10k", {"USD", 34.99, "10000 coins"}},
    };
    return prices;
}

LocalPurchases::LocalPurchases(std::filesystem::path dataDir,
                               std::function<void(const std::string&)> warn)
    : warn_(std::move(warn)) {
    if (!dataDir.empty())
        file_ = dataDir / "purchases.json";
    loadLedger();
}

LocalPurchases::~LocalPurchases() = default;

namespace {

// The ledger's entries and counter, or false with what is wrong.
bool readLedger(const std::string& text, long long& next,
                std::vector<LocalPurchases::LedgerEntry>& entries, std::string& error) {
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
    const Json& transactions = json["transactions"];
    if (!transactions.isArray()) {
        error = "\"transactions\" is not a list";
        return false;
    }
    for (const Json& e : transactions) {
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
        entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace

void LocalPurchases::loadLedger() {
    if (file_.empty())
        return;
    std::string text;
    if (!readWholeFile(file_, text))
        return; // no purchases yet
    std::string error;
    if (!readLedger(text, nextTransaction_, ledger_, error)) {
        // Kept aside, never overwritten: it may hold purchases paid and not yet credited.
        ledger_.clear();
        nextTransaction_ = 1;
        const auto aside = firstFreeAsideName(file_);
        // stdio, not std::filesystem: its error texts would bring printf into the web build.
        const bool moved = std::rename(file_.c_str(), aside.c_str()) == 0;
        const std::string why = moved ? "" : std::strerror(errno);
        if (warn_)
            warn_("the purchase ledger " + file_.string() + " cannot be read (" + error + "); " +
                  (moved ? "moved aside to " + aside.string()
                         : "it could not be moved aside: " + why));
        if (!moved)
            file_.clear(); // never write over it
    }
}

bool LocalPurchases::save() {
    if (file_.empty())
        return true;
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
    if (writeFileAtomically(file_, json.dump(1) + "\n"))
        return true;
    if (warn_)
        warn_("the purchase ledger " + file_.string() +
              " cannot be written: " + std::strerror(errno));
    return false;
}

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
        auto price = priceList().find(d.id);
        if (price == priceList().end())
            continue; // unknown to this store
        session->products[d.id] = Product{
            d.id, d.type, {price->second.currency, price->second.amount, price->second.title}, {}};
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
        std::vector<std::string> unfinished;
        for (const auto& e : ledger_)
            if (!e.finished && session->products.count(e.product))
                unfinished.push_back(e.transaction);
        for (const auto& t : unfinished)
            deliver(t);
    });
}

void LocalPurchases::startPurchase(const std::shared_ptr<Session>& session, const std::string& id) {
    if (session != session_ || !session->ready) {
        failPurchase(id, PurchaseFailureReason::PurchasingUnavailable, "the store is not ready");
    } else if (confirming_) {
        failPurchase(id, PurchaseFailureReason::ExistingPurchasePending,
                     "another purchase is waiting for its answer");
    } else if (!session->products.count(id)) {
        failPurchase(id, PurchaseFailureReason::ProductUnavailable, "no such product");
    } else {
        confirming_ = id;
    }
}

const std::string& LocalPurchases::confirmingProduct() const {
    static const std::string none;
    return confirming_ ? *confirming_ : none;
}

void LocalPurchases::failPurchase(const std::string& id, PurchaseFailureReason reason,
                                  std::string text) {
    auto session = session_;
    post([session, id, reason, text] {
        if (!session)
            return;
        StoreListener* l = session->live();
        if (!l)
            return;
        Product product{id, ProductType::NonConsumable, {}, {}};
        if (auto it = session->products.find(id); it != session->products.end())
            product = it->second;
        l->onPurchaseFailed(product, reason, text);
    });
}

bool LocalPurchases::approve() {
    if (!confirming_)
        return false;
    const std::string id = *confirming_;
    confirming_.reset();
    const std::string transaction = "local-" + std::to_string(nextTransaction_++);
    ledger_.push_back({transaction, id, false, {}, 0.0});
    // The payment stands only once it is on disk; otherwise nothing is taken.
    if (!save()) {
        ledger_.pop_back();
        failPurchase(id, PurchaseFailureReason::PurchasingUnavailable,
                     "the purchase could not be recorded");
        return true;
    }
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
    if (!e || e->finished || !session_)
        return;
    StoreListener* l = session_->live();
    auto product = session_->products.find(e->product);
    // Nobody to credit it now: it stays paid and comes again at the next initialisation.
    if (!l || product == session_->products.end())
        return;
    if (const auto* balance = dynamic_cast<const CreditBalance*>(l))
        if (!noteHandOver(*e, *balance))
            return;
    Product delivered = product->second;
    delivered.transactionId = transaction;
    if (l->processPurchase(PurchaseEvent{delivered}) != PurchaseProcessingResult::Complete)
        return;
    if (LedgerEntry* done = entry(transaction)) {
        done->finished = true;
        save();
    }
}

namespace {
std::string coins(double value) {
    char text[64];
    char* end = writeShortest(text, text + sizeof text, value);
    return end ? std::string(text, end) : std::string();
}
} // namespace

bool LocalPurchases::noteHandOver(LedgerEntry& e, const CreditBalance& balance) {
    const double now = balance.creditBalance();
    if (e.balanceBefore) {
        // Handed over before and never marked finished: the balance tells what happened.
        const double before = *e.balanceBefore;
        if (now == before + e.amount) {
            e.finished = true;
            save();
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
    if (warn_)
        warn_("purchase " + e.transaction + " (" + e.product +
              ") is kept for the next start: its delivery could not be recorded");
    return false;
}

void LocalPurchases::pump(double) { queue_.runQueued(); }

LocalPurchases* localPurchases(Engine& engine) {
    return dynamic_cast<LocalPurchases*>(engine.services().purchases.get());
}

} // namespace cbx::services
