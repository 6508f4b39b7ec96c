// The palette editor as a whole program: runs on whatever machine and host are attached.
#pragma once

namespace tinto {

// The program itself, from start-up to its end (EndProgram). Run it through
// platform::RunProgram so that runtime errors reach the error trap.
void Program();
// The same without the start-up screen, which no input reaches: for harnesses that run the
// program very many times. Everything after the start-up screen is as in Program.
void ProgramWithoutStartupScreen();

// Back to the state of a fresh process (module-wide tables freed), for running the program more
// than once in one process (tests).
void ResetProgramState();

}  // namespace tinto
