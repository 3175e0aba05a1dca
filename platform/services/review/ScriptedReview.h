/*
 * Clients append to the owner's public lists and return the stored result, which stays open until
 * the test completes it there. Nothing is checked or timed, so a launch without information is
 * recorded like any other. Clients refer back to the owner, which must outlive them.
 */
#pragma once
// Test double of the review service: keeps every request and launch so the test completes
// them when it wants.
#include <memory>
#include <optional>
#include <vector>

#include "platform/services/review/Review.h"

namespace cbx::services {

class ScriptedReview : public Review {
  public:
    struct Launch {
        std::optional<ReviewInfo> info;
        Async<int> result;
    };
    // Counts createClient calls, not clients still alive.
    int clients = 0;
    std::vector<Async<ReviewRequest>> requests;
    std::vector<Launch> launches;

    class Client : public ReviewClient {
      public:
        explicit Client(ScriptedReview& owner) : owner_(owner) {}
        Async<ReviewRequest> requestReviewFlow() override {
            owner_.requests.emplace_back();
            return owner_.requests.back();
        }
        Async<int> launchReviewFlow(const std::optional<ReviewInfo>& info) override {
            owner_.launches.push_back({info, {}});
            return owner_.launches.back().result;
        }

      private:
        ScriptedReview& owner_;
    };

    std::shared_ptr<ReviewClient> createClient() override {
        ++clients;
        return std::make_shared<Client>(*this);
    }
};

} // namespace cbx::services
