#pragma once
// The platform services the game calls. Each lives in its own folder with an interface, a
// local implementation (the default) and a scripted test double.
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
