#pragma once
// Test component for trying the effects: shows them one after another. Not part
// of play.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cbx::game {

class denemeScript : public cbx::Component {
  public:
    std::vector<cbx::ObjectRef> efekt; // six are shown
    void start() override;

  private:
    cbx::Routine baslaDeneme();
};

} // namespace cbx::game
