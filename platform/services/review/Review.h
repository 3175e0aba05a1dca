#pragma once
// In-app review: a client requests the review flow (completing with an error code, 0 for none,
// and on success the review information) and launches it with that information.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Routine.h"

namespace cbx {
class Engine;
}

namespace cbx::services {

class LocalReview;

struct ReviewInfo {
    std::string token;
};

struct ReviewRequest {
    int error = 0; // 0: no error
    std::optional<ReviewInfo> info;
};

enum ReviewError : int {
    kReviewNoError = 0,
    kReviewInvalidRequest = 2, // a launch without review information
    kReviewUnavailable = 3,
};

class ReviewClient {
  public:
    virtual ~ReviewClient() = default;
    virtual Async<ReviewRequest> requestReviewFlow() = 0;
    // Completes with an error code once the flow is over; empty information fails at once.
    virtual Async<int> launchReviewFlow(const std::optional<ReviewInfo>& info) = 0;
};

class Review {
  public:
    virtual ~Review() = default;
    // The on-device stand-in when this is it (its debug controls need it), else nullptr.
    virtual LocalReview* local() { return nullptr; }
    virtual std::shared_ptr<ReviewClient> createClient() = 0;
    // Advances the service to game time `now` (local services).
    virtual void pump(double /*now*/) {}
};

// The engine's review service, or nullptr when none is set.
Review* review(Engine& engine);

} // namespace cbx::services
