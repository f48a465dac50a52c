#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

// A list whose first N entries live inside it, for the short lists an object keeps by the
// thousand (its components): made, read and destroyed without an allocator until it outgrows
// them. Iterators are pointers; growing moves the entries, as a vector's does. It stays where it
// was made (no copy, no move).
template <class T, size_t N>
class SmallVector {
  static_assert(std::is_nothrow_move_constructible_v<T>,
                "growing moves each entry and destroys the old one at once: a throwing move would "
                "leave both halves");

 public:
  SmallVector() = default;
  SmallVector(const SmallVector&) = delete;
  SmallVector& operator=(const SmallVector&) = delete;
  ~SmallVector() {
    clear();
    if (data_ != Inline()) ::operator delete(data_);
  }

  [[nodiscard]] T* begin() { return data_; }
  [[nodiscard]] T* end() { return data_ + size_; }
  [[nodiscard]] const T* begin() const { return data_; }
  [[nodiscard]] const T* end() const { return data_ + size_; }
  [[nodiscard]] size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] T& operator[](size_t i) { return data_[i]; }
  [[nodiscard]] const T& operator[](size_t i) const { return data_[i]; }
  [[nodiscard]] T& back() { return data_[size_ - 1]; }
  [[nodiscard]] const T& back() const { return data_[size_ - 1]; }

  void push_back(T value) {
    if (size_ == capacity_) Grow();
    new (data_ + size_) T(std::move(value));
    ++size_;
  }
  // The entry leaves the list before it is destroyed.
  void pop_back() { data_[--size_].~T(); }
  // The entries after `at` move up one; returns where the next one now is.
  T* erase(T* at) {
    std::move(at + 1, end(), at);
    pop_back();
    return at;
  }
  void clear() {
    while (size_ > 0) pop_back();
  }

 private:
  T* Inline() { return reinterpret_cast<T*>(inline_); }
  void Grow() {
    const uint32_t capacity = capacity_ * 2;
    T* more = static_cast<T*>(::operator new(capacity * sizeof(T)));
    for (uint32_t i = 0; i < size_; ++i) {
      new (more + i) T(std::move(data_[i]));
      data_[i].~T();
    }
    if (data_ != Inline()) ::operator delete(data_);
    data_ = more;
    capacity_ = capacity;
  }

  alignas(T) unsigned char inline_[N * sizeof(T)];
  T* data_ = Inline();
  uint32_t size_ = 0;
  uint32_t capacity_ = N;
};

}  // namespace platform
