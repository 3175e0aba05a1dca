#include "platform/engine/Callback.h"

#include <cstdio>
#include <cstdlib>

namespace cbx::detail {

void callbackCalledEmpty() {
    std::fputs("colorbox: called an empty Callback: give it a function first, or check it with "
               "if (callback) before calling\n",
               stderr);
    std::abort();
}

} // namespace cbx::detail
