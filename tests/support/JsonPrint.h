// Lets GoogleTest print cbx::Json values (assertion messages, failed comparisons) as their text.
// Header-only, like the rest of this folder.
#pragma once

#include <ostream>

#include "platform/engine/Json.h"

namespace cbx {

inline std::ostream& operator<<(std::ostream& out, const Json& value) {
    return out << value.dump();
}

} // namespace cbx
