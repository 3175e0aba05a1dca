// Callback: where a callable is kept (in the holder or on the heap), how often it is copied,
// moved and destroyed, calls through it, and the report of an empty call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Callback.h"

using namespace cbx;

namespace {

struct Counts {
    int made = 0, copies = 0, moves = 0, destroys = 0;
    int live() const { return made + copies + moves - destroys; }
};
Counts counts;

// A callable of Bytes bytes that counts its copies, moves and destructions and answers the
// address it is called at.
template <std::size_t Bytes> struct Counted {
    unsigned char pad[Bytes] = {};
    Counted() { ++counts.made; }
    Counted(const Counted&) { ++counts.copies; }
    Counted(Counted&&) noexcept { ++counts.moves; }
    ~Counted() { ++counts.destroys; }
    const void* operator()() const { return this; }
};

// The same without any special member: copied as bytes, no manager.
template <std::size_t Bytes> struct Plain {
    unsigned char pad[Bytes] = {};
    const void* operator()() const { return this; }
};

// A callable that cannot be moved without throwing goes to the heap even when small.
struct ThrowingMove {
    ThrowingMove() = default;
    ThrowingMove(const ThrowingMove&) {}
    const void* operator()() const { return this; }
};

using Probe = Callback<const void*()>;

bool inside(const Probe& holder, const void* at) {
    auto* begin = reinterpret_cast<const unsigned char*>(&holder);
    auto* p = static_cast<const unsigned char*>(at);
    return p >= begin && p < begin + sizeof(holder);
}

struct StorageCase {
    const char* what;
    Probe (*make)();
    bool inHolder;
    bool counted; // counts copies and moves (Counted)
};

template <class F> Probe make() { return Probe(F{}); }

const StorageCase kStorageCases[] = {
    {"a pointer-sized plain callable", &make<Plain<sizeof(void*)>>, true, false},
    {"a plain callable that fills the holder", &make<Plain<kCallbackInlineBytes>>, true, false},
    {"a plain callable one byte too large", &make<Plain<kCallbackInlineBytes + 1>>, false, false},
    {"a small counted callable", &make<Counted<1>>, true, true},
    {"a counted callable that fills the holder", &make<Counted<kCallbackInlineBytes>>, true, true},
    {"a counted callable one byte too large", &make<Counted<kCallbackInlineBytes + 1>>, false,
     true},
    {"a callable whose move may throw", &make<ThrowingMove>, false, false},
};

} // namespace

TEST(Callback, KeepsSmallCallablesInTheHolderAndLargeOnesOnTheHeap) {
    for (const StorageCase& c : kStorageCases) {
        SCOPED_TRACE(c.what);
        counts = {};
        {
            Probe first = c.make();
            EXPECT_EQ(inside(first, first()), c.inHolder);
            const int movesBefore = counts.moves;
            Probe copy = first;
            EXPECT_NE(copy(), first()); // a copy is a callable of its own
            EXPECT_EQ(inside(copy, copy()), c.inHolder);
            const void* heapAt = copy();
            Probe moved = std::move(copy);
            EXPECT_FALSE(copy);
            EXPECT_EQ(inside(moved, moved()), c.inHolder);
            if (!c.inHolder) { // moving the holder hands the heap block over
                EXPECT_EQ(moved(), heapAt);
            }
            if (c.counted) {
                EXPECT_EQ(counts.copies, 1);
                EXPECT_EQ(counts.moves - movesBefore, c.inHolder ? 1 : 0);
                EXPECT_EQ(counts.live(), 2);
            }
        }
        if (c.counted) {
            EXPECT_EQ(counts.live(), 0) << "every copy and move is destroyed once";
        }
    }
}

TEST(Callback, CountsEachCopyMoveAndDestructionOfItsCallable) {
    struct Step {
        const char* what;
        void (*run)(std::vector<Probe>& held);
        Counts after; // made, copies, moves, destroys since the start
    };
    using Small = Counted<8>;
    using Large = Counted<kCallbackInlineBytes * 2>;
    // Each row starts from one held callback built from a temporary (one made, one moved into
    // the holder, the temporary destroyed), of the small kind in the first rows.
    const Step steps[] = {
        {"built from a temporary", [](std::vector<Probe>&) {}, {1, 0, 1, 1}},
        {"copied", [](std::vector<Probe>& h) { h.push_back(h[0]); }, {1, 1, 1, 1}},
        {"copy-assigned over another",
         [](std::vector<Probe>& h) {
             Probe other = Small{};
             other = h[0];
         },
         {2, 1, 2, 4}},
        {"moved", [](std::vector<Probe>& h) { Probe m = std::move(h[0]); }, {1, 0, 2, 3}},
        {"assigned nullptr", [](std::vector<Probe>& h) { h[0] = nullptr; }, {1, 0, 1, 2}},
        {"assigned itself", [](std::vector<Probe>& h) { h[0] = *&h[0]; }, {1, 0, 1, 1}},
        {"given a new callable",
         [](std::vector<Probe>& h) { h[0] = Large{}; },
         {2, 0, 2, 3}}, // the large one: one move onto the heap; the old and the temporary end
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        counts = {};
        {
            std::vector<Probe> held;
            held.reserve(4);
            held.emplace_back(Small{});
            s.run(held);
            EXPECT_EQ(counts.made, s.after.made);
            EXPECT_EQ(counts.copies, s.after.copies);
            EXPECT_EQ(counts.moves, s.after.moves);
            EXPECT_EQ(counts.destroys, s.after.destroys);
        }
        EXPECT_EQ(counts.live(), 0);
    }
}

TEST(Callback, PassesArgumentsAndResultsThrough) {
    // By value, by reference and by const reference; a result converted, one discarded.
    std::string seen;
    Callback<int(int, std::string&, const std::string&, std::unique_ptr<int>)> call =
        [&seen](long n, std::string& out, const std::string& in, std::unique_ptr<int> p) {
            out += in;
            seen = in;
            return static_cast<int>(n) + *p;
        };
    std::string out = "a";
    EXPECT_EQ(call(2, out, "b", std::make_unique<int>(40)), 42);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(seen, "b");

    int calls = 0;
    Callback<void()> discard = [&calls] { return ++calls; };
    discard();
    EXPECT_EQ(calls, 1);

    // A mutable lambda keeps its state between calls, as with std::function.
    Callback<int()> counter = [n = 0]() mutable { return ++n; };
    counter();
    EXPECT_EQ(counter(), 2);

    int (*none)() = nullptr;
    EXPECT_FALSE(Callback<int()>(none)) << "a null function pointer makes an empty callback";
    EXPECT_TRUE(Callback<void()>() == nullptr);
}

TEST(CallbackDeathTest, CallingAnEmptyOneSaysSo) {
    Callback<void(int)> empty;
    EXPECT_DEATH(empty(1), "called an empty Callback: give it a function first, or check it "
                           "with if \\(callback\\) before calling");
    Callback<void()> reset = [] {};
    reset = nullptr;
    EXPECT_DEATH(reset(), "called an empty Callback");
}
