// Makes chosen file calls of the game fail for as long as it lives (see FileCalls.h).
#pragma once

#include <utility>

#include "platform/engine/FileCalls.h"

namespace testsupport {

class FileFaults {
  public:
    explicit FileFaults(cbx::FileFaultHook hook) { cbx::setFileFaultHookForTests(std::move(hook)); }
    ~FileFaults() { cbx::setFileFaultHookForTests({}); }
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;
};

} // namespace testsupport
