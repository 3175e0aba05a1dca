#pragma once
// The slots for the platform services the game calls, held by the engine; the engine knows the
// services by name only. Each lives in platform/services/ with an interface, a local
// implementation (the default) and a scripted test double.
#include <memory>

namespace cbx::services {

class Analytics;
class Haptics;
class Ads;
class Purchases;
class Review;

struct Services {
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<Haptics> haptics;
    std::shared_ptr<Ads> ads;
    std::shared_ptr<Purchases> purchases;
    std::shared_ptr<Review> review;
};

} // namespace cbx::services
