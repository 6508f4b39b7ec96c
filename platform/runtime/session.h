// The power-on state of everything a program run sees: the virtual PC (adapter, keyboard, mouse
// driver, clock), the key and error traps, the open files and the free-memory figures. Every run
// that shares a process with others (the replay tool, the tests, the fuzzers, the benchmarks)
// starts from here, so that nothing one run left behind reaches the next.
#pragma once

namespace platform {

void ResetVirtualPc();

}  // namespace platform
