// The runtime error an action raises, for tests of the argument checks.
#pragma once

#include <functional>

#include "platform/runtime/errors.h"

namespace testing_support {

// The number of the runtime error `action` raised, or 0 when it raised none.
inline int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::RuntimeError& error) {
    return error.number();
  }
  return 0;
}

}  // namespace testing_support
