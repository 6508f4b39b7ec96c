// A bounds-checked array with an explicit lower and upper index, as the program's tables are
// declared. Indexing outside the bounds, or querying the bounds of an array that was never
// allocated, is runtime error 9 (subscript out of range).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/runtime/errors.h"

namespace platform {

template <typename T>
class Array {
 public:
  Array() = default;
  Array(int lower, int upper) { Allocate(lower, upper); }

  void Allocate(int lower, int upper) {
    if (upper < lower) RaiseError(kSubscriptOutOfRange, "array bounds");
    lower_ = lower;
    upper_ = upper;
    data_.assign(static_cast<std::size_t>(upper - lower + 1), T{});
    allocated_ = true;
  }
  void Free() {
    data_.clear();
    data_.shrink_to_fit();
    allocated_ = false;
  }

  bool allocated() const { return allocated_; }
  int LowerBound() const {
    if (!allocated_) RaiseError(kSubscriptOutOfRange, "array not allocated");
    return lower_;
  }
  int UpperBound() const {
    if (!allocated_) RaiseError(kSubscriptOutOfRange, "array not allocated");
    return upper_;
  }
  std::size_t size() const { return data_.size(); }

  T& operator()(int index) { return data_[Offset(index)]; }
  const T& operator()(int index) const { return data_[Offset(index)]; }

  // Raw storage, for services that take the address of element 0 (font and pointer loads).
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }

 private:
  std::size_t Offset(int index) const {
    if (!allocated_ || index < lower_ || index > upper_) {
      RaiseError(kSubscriptOutOfRange, "subscript out of range");
    }
    return static_cast<std::size_t>(index - lower_);
  }

  bool allocated_ = false;
  int lower_ = 0;
  int upper_ = -1;
  std::vector<T> data_;
};

}  // namespace platform
