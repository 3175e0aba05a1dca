#pragma once
// Swaps the software pointer image while the pointer is pressed.
#include <string>

#include "platform/engine/Component.h"

namespace cbx::game {

class cursorControllerScript : public cbx::Component {
  public:
    std::string cursor1; // normal
    std::string cursor2; // pressed

    void start() override;
    void update() override;
    void onPointerDown() override;
    void onPointerUp() override;
};

} // namespace cbx::game
