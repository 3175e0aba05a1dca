#pragma once
// The local review dialog: a request completes after a short delay with review information; a
// launch with it shows an in-game card until the player closes it.
#include <memory>
#include <optional>
#include <vector>

#include "platform/services/review/Review.h"

namespace cbx::services {

class LocalReview : public Review {
  public:
    LocalReview* local() override { return this; }
    struct Settings {
        double requestSeconds = 0.3;
        bool available = true; // false: every request completes with kReviewUnavailable
    };
    LocalReview() = default;
    explicit LocalReview(Settings settings) : settings_(settings) {}

    std::shared_ptr<ReviewClient> createClient() override;
    void pump(double now) override;

    // The card showing now, and its close control (script `press review-close`).
    bool cardShowing() const { return card_.has_value(); }
    bool closeCard();
    int launches() const { return launches_; }

  private:
    class Client;
    struct PendingRequest {
        double dueAt;
        Async<ReviewRequest> result;
    };
    Settings settings_;
    double now_ = 0.0;
    long long nextToken_ = 1;
    int launches_ = 0;
    std::vector<PendingRequest> requests_;
    std::optional<Async<int>> card_;
};

LocalReview* localReview(Engine& engine);

} // namespace cbx::services
