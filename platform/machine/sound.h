// Sound: the console bell and tones, played by the host where it has audio.
#pragma once

namespace platform {

// Sends character 7 to the console.
void Beep();
// Sounds `frequency` Hz for `ticks` clock ticks (1/18.2 s each); 0 ticks stops a tone; a negative
// count is an illegal argument.
void Tone(double frequency, double ticks);

}  // namespace platform
