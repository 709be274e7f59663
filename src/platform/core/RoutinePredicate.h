#pragma once
// The condition a routine waits on with Until: any callable returning something testable as
// bool, kept inside the object when it is small (a lambda capturing a few pointers or handles),
// so waiting on it allocates nothing; a bigger one is kept on the heap. Empty when made from an
// empty std::function or a null function pointer (an empty condition counts as met). Move-only.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

class RoutinePredicate {
public:
    static constexpr std::size_t kInline = 48;  // bytes kept in place

    RoutinePredicate() = default;
    RoutinePredicate(std::nullptr_t) {}
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, RoutinePredicate> && std::is_invocable_v<D&>>>
    RoutinePredicate(F&& f) {
        if constexpr (std::is_constructible_v<bool, const D&>)
            if (!static_cast<bool>(f)) return;
        if constexpr (Fits<D>()) {
            ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
            ops_ = &InlineOps<D>::ops;
        } else {
            ::new (static_cast<void*>(buf_)) D*(new D(std::forward<F>(f)));
            ops_ = &HeapOps<D>::ops;
        }
    }
    RoutinePredicate(RoutinePredicate&& o) noexcept { Take(o); }
    RoutinePredicate& operator=(RoutinePredicate&& o) noexcept {
        if (this != &o) {
            Reset();
            Take(o);
        }
        return *this;
    }
    RoutinePredicate& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    RoutinePredicate(const RoutinePredicate&) = delete;
    RoutinePredicate& operator=(const RoutinePredicate&) = delete;
    ~RoutinePredicate() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    bool operator()() { return ops_->call(buf_); }
    void Reset() {
        if (ops_) ops_->destroy(buf_);
        ops_ = nullptr;
    }

private:
    struct Ops {
        bool (*call)(void*);
        void (*move)(void* to, void* from);  // leaves `from` destroyed
        void (*destroy)(void*);
    };
    template <class D>
    static constexpr bool Fits() {
        return sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }
    template <class D>
    struct InlineOps {
        static constexpr Ops ops{[](void* p) { return static_cast<bool>((*static_cast<D*>(p))()); },
                                 [](void* to, void* from) {
                                     ::new (to) D(std::move(*static_cast<D*>(from)));
                                     static_cast<D*>(from)->~D();
                                 },
                                 [](void* p) { static_cast<D*>(p)->~D(); }};
    };
    template <class D>
    struct HeapOps {
        static constexpr Ops ops{[](void* p) { return static_cast<bool>((**static_cast<D**>(p))()); },
                                 [](void* to, void* from) { ::new (to) D*(*static_cast<D**>(from)); },
                                 [](void* p) { delete *static_cast<D**>(p); }};
    };
    void Take(RoutinePredicate& o) noexcept {
        if (!o.ops_) return;
        o.ops_->move(buf_, o.buf_);
        ops_ = std::exchange(o.ops_, nullptr);
    }

    alignas(std::max_align_t) unsigned char buf_[kInline];
    const Ops* ops_ = nullptr;
};

}  // namespace eng
