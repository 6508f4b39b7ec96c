// The key trap (F1 recorded as a pending event, served only at poll points) and the error trap.
#pragma once

#include <functional>

namespace platform {

using TrapHandler = std::function<void()>;

// Key 1 is F1, the only key the program traps.
void TrapKey(int key, TrapHandler handler);
void KeyTrapOn(int key);
void KeyTrapOff(int key);
bool KeyTrapIsOn(int key);
// Called by the keyboard when a trapped key goes down: recorded, acted upon at the next poll
// point. Returns false when the key is not trapped (it then goes to the queue).
bool RecordTrappedKey(int key);

// A poll point: runs the handler of a pending trapped key (the handler runs to its end before
// the interrupted work resumes); also where a closed window is noticed.
void PollPoint();

// The handler every runtime error is routed to; it never returns (it ends the program).
void TrapErrors(TrapHandler handler);
// The number of the last runtime error (5 illegal argument, 7 out of memory, 9 subscript).
int ErrorNumber();

// Closes open files and returns to the operating system (unwinds to the program runner).
[[noreturn]] void EndProgram();

// Runs a whole program on the current machine: routes runtime errors to the error trap (and
// writes them to standard error), ends on EndProgram. Returns the process exit status: 0 for a
// normal end, 1 after a runtime error.
int RunProgram(const std::function<void()>& program);

// Clears traps and the error number (tests, and each program run).
void ResetTraps();

}  // namespace platform
