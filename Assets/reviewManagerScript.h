#pragma once
// The review prompt: prepares a review request at every level start so the dialog can appear
// without delay, and launches the dialog when the game asks.
#include <memory>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/services/review/Review.h"

namespace cbx::game {

class reviewManagerScript : public cbx::Component {
  public:
    void start() override;
    void update() override {}

    void showReview();

    // What the next launch will pass (tests).
    const std::optional<cbx::services::ReviewInfo>& reviewInfoForTests() const {
        return _playReviewInfo;
    }

  private:
    cbx::Routine requestReview();
    cbx::Routine reviewShow();

    std::shared_ptr<cbx::services::ReviewClient> _reviewManager;
    std::optional<cbx::services::ReviewInfo> _playReviewInfo;
};

} // namespace cbx::game
