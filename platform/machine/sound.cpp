/*
 * Passes the bell and tones to the machine's host, or drops them silently when there is no host;
 * Tone checks its arguments before it looks for a host.
 */
#include "platform/machine/sound.h"

#include "platform/runtime/errors.h"
#include "platform/machine/machine.h"

namespace platform {

void Beep() {
  // The console bell: a quarter of a second at 800 Hz.
  if (Host* host = Pc().host()) host->PlayTone(800, 0.25);
}

void Tone(double frequency, double ticks) {
  if (ticks < 0) RaiseError(kIllegalArgument, "negative tone length");
  // The frequency is checked only for a sounding tone, so a stop request with 0 ticks accepts any
  // frequency.
  if (ticks > 0 && (frequency < 37 || frequency > 32767)) {
    RaiseError(kIllegalArgument, "tone frequency out of range");
  }
  Host* host = Pc().host();
  if (host == nullptr) return;
  if (ticks == 0) {
    host->StopTone();
    return;
  }
  host->PlayTone(frequency, ticks / kTicksPerSecond);
}

}  // namespace platform
