/*
 * Fetches the review information in a coroutine at start and keeps it until showReview hands it to
 * the launch.
 */
#include "Assets/reviewManagerScript.h"

#include "platform/engine/Engine.h"

namespace cbx::game {

void reviewManagerScript::start() { startRoutine(requestReview()); }

cbx::Routine reviewManagerScript::requestReview() {
    auto* service = cbx::services::review(engine());
    if (!service)
        co_return;
    _reviewManager = service->createClient();
    if (!_reviewManager)
        co_return;
    auto request = _reviewManager->requestReviewFlow();
    const cbx::services::ReviewRequest& result = co_await request;
    if (result.error == cbx::services::kReviewNoError)
        _playReviewInfo = result.info;
}

void reviewManagerScript::showReview() {
    startRoutine(reviewShow());
    engine().log("REVIEW");
}

cbx::Routine reviewManagerScript::reviewShow() {
    // Null when no service or client was available; nothing is launched then.
    if (!_reviewManager)
        co_return;
    auto launch = _reviewManager->launchReviewFlow(_playReviewInfo);
    co_await launch;
    // Cleared only after the launch has finished, so a later launch does not pass the same
    // information again.
    _playReviewInfo.reset();
}

} // namespace cbx::game
