/*
 * Puts the machine, the traps, the open files and the free-memory overrides back to their power-on
 * state.
 */
#include "platform/runtime/session.h"

#include "platform/machine/machine.h"
#include "platform/runtime/files.h"
#include "platform/runtime/memory.h"
#include "platform/runtime/traps.h"

namespace platform {

void ResetVirtualPc() {
  Pc().Reset();
  ResetTraps();
  CloseAllFiles();
  SetFreeMemoryForTesting(-1, -1);
}

}  // namespace platform
