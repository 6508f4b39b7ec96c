/*
 * Holds the key trap and the error trap in one process-wide TrapState. The keyboard records a
 * trapped F1 press with RecordTrappedKey, and a later PollPoint runs the key handler, never inside
 * a run of itself. RunProgram resets the traps, runs the program and turns how it ended into an
 * exit status. ProgramEnd carries its own status and a closed window keeps the current one. A
 * runtime error or failed allocation goes through RouteError to the error handler.
 */
#include "platform/runtime/traps.h"

#include <cstdio>
#include <new>

#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

// key_pending stays set until a poll point serves it or the trap is switched off. error_number and
// exit_status are what ErrorNumber and RunProgram report.
struct TrapState {
  TrapHandler key_handler;
  bool key_trap_on = false;
  bool key_pending = false;
  bool handler_running = false;
  TrapHandler error_handler;
  int error_number = 0;
  int exit_status = 0;
};

TrapState& State() {
  static TrapState state;
  return state;
}

// Marks the key handler as running for as long as it runs, also when it is left by an
// exception (a closed window, a runtime error).
class HandlerRun {
 public:
  HandlerRun() { State().handler_running = true; }
  ~HandlerRun() { State().handler_running = false; }
  HandlerRun(const HandlerRun&) = delete;
  HandlerRun& operator=(const HandlerRun&) = delete;
};

// The number, status 1 and the message are set before the handler runs, so the handler can read
// ErrorNumber. Every path returns 1, whatever status the handler ends with.
int RouteError(int number, const char* what) {
  TrapState& state = State();
  state.error_number = number;
  state.exit_status = 1;
  std::fprintf(stderr, "tinto: %s\n", what);
  if (!state.error_handler) return 1;
  TrapHandler handler = state.error_handler;
  // An error inside the error handler itself ends the program at once.
  state.error_handler = nullptr;
  // Ending the program or closing the window are normal ways for the handler to finish. A second
  // runtime error is only reported.
  try {
    handler();
  } catch (const ProgramEnd&) {
  } catch (const WindowClosed&) {
  } catch (const RuntimeError& error) {
    std::fprintf(stderr, "tinto: %s while reporting an error\n", error.what());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "tinto: out of memory while reporting an error\n");
  }
  CloseAllFiles();
  return 1;
}

}  // namespace

void TrapKey(int key, TrapHandler handler) {
  if (key != 1) RaiseError(kIllegalArgument, "only key 1 (F1) can be trapped");
  State().key_handler = std::move(handler);
}

void KeyTrapOn(int key) {
  if (key != 1) RaiseError(kIllegalArgument, "only key 1 (F1) can be trapped");
  State().key_trap_on = true;
}

void KeyTrapOff(int key) {
  if (key != 1) RaiseError(kIllegalArgument, "only key 1 (F1) can be trapped");
  State().key_trap_on = false;
  // A press held while the trap was being switched off is dropped.
  State().key_pending = false;
}

bool KeyTrapIsOn(int key) {
  return key == 1 && State().key_trap_on;
}

bool RecordTrappedKey(int key) {
  if (!KeyTrapIsOn(key)) return false;
  State().key_pending = true;
  return true;
}

void PollPoint() {
  Pc().ThrowIfQuitRequested();
  TrapState& state = State();
  // While the handler runs, a new press stays pending here and is served at the first poll point
  // after the handler returns.
  if (!state.key_pending || !state.key_trap_on || state.handler_running || !state.key_handler) {
    return;
  }
  // Cleared before the call, so one press runs the handler once.
  state.key_pending = false;
  HandlerRun run;
  state.key_handler();
}

void TrapErrors(TrapHandler handler) {
  State().error_handler = std::move(handler);
}

int ErrorNumber() {
  return State().error_number;
}

void EndProgram() {
  CloseAllFiles();
  // The status is 0 unless a routed runtime error has set it to 1.
  throw ProgramEnd{State().exit_status};
}

int RunProgram(const std::function<void()>& program) {
  ResetTraps();
  try {
    program();
    CloseAllFiles();
    return State().exit_status;
  } catch (const ProgramEnd& end) {
    // EndProgram has already closed the files.
    return end.exit_status;
  } catch (const WindowClosed&) {
    CloseAllFiles();
    return State().exit_status;
  } catch (const RuntimeError& error) {
    return RouteError(error.number(), error.what());
  } catch (const std::bad_alloc&) {
    // An allocation failure is routed as error 7 with fixed text.
    return RouteError(kOutOfMemory, "runtime error 7 (out of memory)");
  }
}

void ResetTraps() {
  // A fresh TrapState also drops both handlers and any pending key.
  State() = TrapState{};
}

}  // namespace platform
