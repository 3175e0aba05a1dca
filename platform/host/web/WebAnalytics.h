#pragma once
// Analytics in the browser: each event a line of JSON in local storage ("colorbox.analytics"),
// the latest kLimit kept, so the page's analytics survive a reload without growing for ever.
// window.colorbox.analytics() reads them back.
#include "platform/services/analytics/Analytics.h"

namespace cbx::web {

class WebAnalytics : public services::Analytics {
  public:
    static constexpr int kLimit = 500;
    static constexpr const char* kStorageKey = "colorbox.analytics";

  protected:
    void deliver(const Json& event) override;
};

} // namespace cbx::web
