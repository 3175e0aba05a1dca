/*
 * Requests wait in a queue with a due time and complete from pump, while an accepted launch stays
 * open as the one card until closeCard completes it. Clients keep no state of their own: they
 * write into the LocalReview that made them, which must outlive them.
 */
#include "platform/services/review/LocalReview.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"

namespace cbx::services {

class LocalReview::Client : public ReviewClient {
  public:
    explicit Client(LocalReview& owner) : owner_(owner) {}
    Async<ReviewRequest> requestReviewFlow() override {
        owner_.requests_.push_back({owner_.now_ + owner_.settings_.requestSeconds, {}});
        return owner_.requests_.back().result;
    }
    Async<int> launchReviewFlow(const std::optional<ReviewInfo>& info) override {
        Async<int> result;
        // Counted before the checks, so refused and overlapping launches are included.
        ++owner_.launches_;
        if (!info || info->token.empty()) {
            result.complete(kReviewInvalidRequest);
        } else if (owner_.card_) {
            result.complete(kReviewNoError); // one dialog at a time
        } else {
            owner_.card_ = result;
        }
        return result;
    }

  private:
    LocalReview& owner_;
};

std::shared_ptr<ReviewClient> LocalReview::createClient() {
    return std::make_shared<Client>(*this);
}

void LocalReview::pump(double now) {
    // The clock never runs backwards: after 10.0, a pump with 9.5 leaves it at 10.0, and a request
    // made then with the 0.3 delay is due at 10.3.
    now_ = std::max(now_, now);
    if (requests_.empty())
        return;
    std::vector<PendingRequest> waiting;
    for (auto& r : requests_) {
        if (r.dueAt > now_) {
            waiting.push_back(r);
        } else if (settings_.available) {
            r.result.complete(
                {kReviewNoError, ReviewInfo{"local-" + std::to_string(nextToken_++)}});
        } else {
            r.result.complete({kReviewUnavailable, std::nullopt});
        }
    }
    requests_ = std::move(waiting);
}

bool LocalReview::closeCard() {
    if (!card_)
        return false;
    card_->complete(kReviewNoError);
    card_.reset();
    return true;
}

LocalReview* localReview(Engine& engine) {
    Review* review = engine.services().review.get();
    return review ? review->local() : nullptr;
}

} // namespace cbx::services
