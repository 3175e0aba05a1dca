/*
 * Copies, moves and ends the callable in a holder through its manager, or as raw bytes when it has
 * none. Constructors and assignments share copyFrom and takeFrom, which overwrite the storage
 * without ending what it held, so assignment calls reset first.
 */
#include "platform/engine/Callback.h"

#include <cstdlib>

#include "platform/engine/Log.h"

namespace cbx::detail {

void callbackCalledEmpty() {
    printWarning("colorbox: called an empty Callback: give it a function first, or check it with "
                 "if (callback) before calling");
    std::abort();
}

// A callable without a manager is copied as bytes, all of the holder's (those past a small
// callable were never set; copying them as unsigned chars is allowed).
void CallbackBase::copyFrom(const CallbackBase& other) {
    if (other.manager_)
        other.manager_(CallbackOp::Copy, &storage_, &other.storage_);
    else
        storage_ = other.storage_;
    // Set only after the copy: if that throws during an assignment, this holder stays empty
    // instead of calling something never built.
    call_ = other.call_;
    manager_ = other.manager_;
}

void CallbackBase::takeFrom(CallbackBase& other) noexcept {
    if (other.manager_)
        other.manager_(CallbackOp::Move, &storage_, &other.storage_);
    else
        storage_ = other.storage_;
    call_ = other.call_;
    manager_ = other.manager_;
    // The move already ended or took over the source's callable; clearing the manager keeps the
    // source's destructor from ending it again.
    other.call_ = nullptr;
    other.manager_ = nullptr;
}

CallbackBase::CallbackBase(const CallbackBase& other) { copyFrom(other); }

CallbackBase::CallbackBase(CallbackBase&& other) noexcept { takeFrom(other); }

CallbackBase& CallbackBase::operator=(const CallbackBase& other) {
    // Without this check, reset would end the very callable about to be copied.
    if (this != &other) {
        reset();
        copyFrom(other);
    }
    return *this;
}

CallbackBase& CallbackBase::operator=(CallbackBase&& other) noexcept {
    if (this != &other) {
        reset();
        takeFrom(other);
    }
    return *this;
}

CallbackBase::~CallbackBase() { reset(); }

void CallbackBase::reset() noexcept {
    if (manager_)
        manager_(CallbackOp::Destroy, &storage_, nullptr);
    call_ = nullptr;
    manager_ = nullptr;
}

} // namespace cbx::detail
