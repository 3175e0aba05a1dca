#pragma once
// Callback<R(Args...)>: the engine's copyable callable holder, in place of std::function.
//
// One call pointer, plus one manager function only for callables that are not trivially
// copyable and destructible (most captures here are a pointer or two, which need none); the
// callable sits in the holder itself when it fits (kCallbackInlineBytes: a few pointers or
// handles), on the heap beyond that. No type queries and no target(): a std::function costs
// a virtual table of six entries for every lambda, which the browser has to download.
// Calling an empty one reports it and stops the program in every build.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace cbx {

template <class Signature> class Callback;

// The holder's room for a callable without a heap block: four pointers' worth (two object
// references and a pointer on the web, where pointers have four bytes).
inline constexpr std::size_t kCallbackInlineBytes = 4 * sizeof(void*);

namespace detail {

inline constexpr std::size_t kCallbackAlign = alignof(double) > alignof(void*) ? alignof(double)
                                                                               : alignof(void*);

struct alignas(kCallbackAlign) CallbackStorage {
    unsigned char bytes[kCallbackInlineBytes];
};

enum class CallbackOp : unsigned char { Copy, Move, Destroy };
// Copy: builds `to` as a copy of `from`. Move: builds `to` from `from` and ends `from`.
// Destroy: ends `to` (`from` is null).
using CallbackManager = void (*)(CallbackOp op, CallbackStorage* to, CallbackStorage* from);

// Scalars go through the call pointer by value, everything else by reference.
template <class T> using CallbackPass = std::conditional_t<std::is_scalar_v<T>, T, T&&>;

[[noreturn]] void callbackCalledEmpty();

template <class F>
inline constexpr bool
    kCallbackInline = sizeof(F) <= kCallbackInlineBytes &&
                      alignof(F) <= kCallbackAlign&& std::is_nothrow_move_constructible_v<F>;

template <class F>
inline constexpr bool kCallbackTrivial =
    kCallbackInline<F>&& std::is_trivially_copyable_v<F>&& std::is_trivially_destructible_v<F>;

template <class F> F& inlineTarget(CallbackStorage& s) {
    return *std::launder(reinterpret_cast<F*>(s.bytes));
}
template <class F> F*& heapTarget(CallbackStorage& s) {
    return *std::launder(reinterpret_cast<F**>(s.bytes));
}

template <class F> void manageInline(CallbackOp op, CallbackStorage* to, CallbackStorage* from) {
    switch (op) {
    case CallbackOp::Copy:
        ::new (static_cast<void*>(to->bytes)) F(inlineTarget<F>(*from));
        break;
    case CallbackOp::Move:
        ::new (static_cast<void*>(to->bytes)) F(std::move(inlineTarget<F>(*from)));
        inlineTarget<F>(*from).~F();
        break;
    case CallbackOp::Destroy:
        inlineTarget<F>(*to).~F();
        break;
    }
}

template <class F> void manageHeap(CallbackOp op, CallbackStorage* to, CallbackStorage* from) {
    switch (op) {
    case CallbackOp::Copy:
        ::new (static_cast<void*>(to->bytes)) F*(new F(*heapTarget<F>(*from)));
        break;
    case CallbackOp::Move:
        ::new (static_cast<void*>(to->bytes)) F*(heapTarget<F>(*from));
        break;
    case CallbackOp::Destroy:
        delete heapTarget<F>(*to);
        break;
    }
}

template <class F, class R, class... Args>
R callInline(CallbackStorage& s, CallbackPass<Args>... args) {
    if constexpr (std::is_void_v<R>)
        inlineTarget<F>(s)(std::forward<Args>(args)...);
    else
        return inlineTarget<F>(s)(std::forward<Args>(args)...);
}

template <class F, class R, class... Args>
R callHeap(CallbackStorage& s, CallbackPass<Args>... args) {
    if constexpr (std::is_void_v<R>)
        (*heapTarget<F>(s))(std::forward<Args>(args)...);
    else
        return (*heapTarget<F>(s))(std::forward<Args>(args)...);
}

template <class T> struct IsCallback : std::false_type {};
template <class S> struct IsCallback<Callback<S>> : std::true_type {};

// What every Callback has whatever its signature: the storage, the manager, and copy, move and
// destruction compiled once (Callback.cpp) rather than inlined wherever a holder is passed on.
// The call pointer is kept as a plain function pointer and cast back to its type to be called.
class CallbackBase {
  public:
    explicit operator bool() const noexcept { return call_ != nullptr; }

  protected:
    using AnyCall = void (*)();
    constexpr CallbackBase() noexcept {}
    CallbackBase(const CallbackBase& other);
    CallbackBase(CallbackBase&& other) noexcept;
    CallbackBase& operator=(const CallbackBase& other);
    CallbackBase& operator=(CallbackBase&& other) noexcept;
    ~CallbackBase();
    void reset() noexcept;

    // Not zeroed: a holder is made wherever a callable is passed, and the bytes past a small
    // callable are only ever copied, as unsigned chars may be.
    mutable CallbackStorage storage_;
    AnyCall call_ = nullptr;
    CallbackManager manager_ = nullptr;

  private:
    void copyFrom(const CallbackBase& other);
    void takeFrom(CallbackBase& other) noexcept;
};

} // namespace detail

template <class R, class... Args> class Callback<R(Args...)> : public detail::CallbackBase {
    template <class F>
    static constexpr bool kAccepts = !detail::IsCallback<std::decay_t<F>>::value &&
                                     std::is_copy_constructible_v<std::decay_t<F>> &&
                                     std::is_invocable_r_v<R, std::decay_t<F>&, Args...>;
    using Call = R (*)(detail::CallbackStorage&, detail::CallbackPass<Args>...);

  public:
    constexpr Callback() noexcept {}
    constexpr Callback(std::nullptr_t) noexcept {}

    // Any copyable callable with this signature; a null function pointer makes an empty one.
    template <class F, std::enable_if_t<kAccepts<F>, int> = 0> Callback(F&& f) {
        hold(std::forward<F>(f));
    }

    Callback(const Callback& other) = default;
    Callback(Callback&& other) noexcept = default;
    ~Callback() = default;
    Callback& operator=(const Callback& other) = default;
    Callback& operator=(Callback&& other) noexcept = default;

    Callback& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    // Built in place, with no holder in between to move from and end (these assignments are
    // everywhere the scene wires its handlers).
    template <class F, std::enable_if_t<kAccepts<F>, int> = 0> Callback& operator=(F&& f) {
        reset();
        hold(std::forward<F>(f));
        return *this;
    }

    // Calls the callable (const like std::function's: the callable itself may keep state).
    R operator()(Args... args) const {
        if (!call_) [[unlikely]]
            detail::callbackCalledEmpty();
        return reinterpret_cast<Call>(call_)(storage_, std::forward<Args>(args)...);
    }

    friend bool operator==(const Callback& c, std::nullptr_t) noexcept { return !c; }

  private:
    // Takes `f` into an empty holder.
    template <class F> void hold(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_pointer_v<std::remove_reference_t<F>> ||
                      std::is_member_pointer_v<std::remove_reference_t<F>>) {
            if (f == nullptr)
                return;
        }
        Call call;
        if constexpr (detail::kCallbackInline<Fn>) {
            ::new (static_cast<void*>(storage_.bytes)) Fn(std::forward<F>(f));
            call = &detail::callInline<Fn, R, Args...>;
            if constexpr (!detail::kCallbackTrivial<Fn>)
                manager_ = &detail::manageInline<Fn>;
        } else {
            ::new (static_cast<void*>(storage_.bytes)) Fn*(new Fn(std::forward<F>(f)));
            call = &detail::callHeap<Fn, R, Args...>;
            manager_ = &detail::manageHeap<Fn>;
        }
        call_ = reinterpret_cast<AnyCall>(call);
    }
};

} // namespace cbx
