#pragma once
// A run-time sized array that keeps up to N elements inside its owner, on the heap only past
// that. An animator's layers and parameters sit in the animator record this way, so one update
// reads neighbouring lines of one block instead of three blocks far apart.
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace eng {

template <class T, size_t N>
class InlineBuffer {
public:
    // Every element becomes a copy of `value`; no allocation for N elements or fewer.
    void assign(size_t n, const T& value) {
        size_ = n;
        if (n <= N) {
            std::vector<T>().swap(heap_);
            std::fill_n(inline_.begin(), n, value);
        } else {
            heap_.assign(n, value);
        }
    }
    void clear() { assign(0, T{}); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return size_ <= N ? inline_.data() : heap_.data(); }
    const T* data() const { return size_ <= N ? inline_.data() : heap_.data(); }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }

private:
    size_t size_ = 0;
    std::array<T, N> inline_{};
    std::vector<T> heap_;
};

}  // namespace eng
