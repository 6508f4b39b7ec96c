// What a host gives the virtual PC: the time, sleeping until a deadline or an event, showing
// the frames it is given and playing sound. A host delivers input by calling the machine (keyboard,
// mouse, RequestQuit) from inside Sleep or Pump. SDL types never appear here.
#pragma once

#include <cstdint>

#include "platform/machine/clock.h"
#include "platform/machine/frame.h"

namespace platform {

class Host {
 public:
  virtual ~Host() = default;

  // Milliseconds since midnight (the window host reads the wall clock; the headless host keeps
  // a virtual clock that moves only while the program sleeps).
  virtual int64_t NowMs() = 0;
  // Sleeps until NowMs() reaches `deadline_ms` (a value past midnight is below the current
  // time plus a day), delivering input as it arrives; with Wake::kOnInput it may return early
  // once input was delivered. `input_found_empty` says that the program has just looked for a
  // key and found none, which is when the headless host hands over its next scripted input.
  virtual void Sleep(int64_t deadline_ms, Wake wake, bool input_found_empty) = 0;
  // Delivers input that is already waiting, without sleeping.
  virtual void Pump() = 0;
  // Shows `frame`. Called by the machine before it sleeps when the picture or palette changed;
  // only the pixels inside `changed` differ from the frame of the previous call (it is the
  // whole frame on the first call after the host was attached, and after a mode set, a palette
  // load or a new font). The frame belongs to the machine and stays as it is until the next
  // call, so a host may read it in between, for instance to draw its pointer again over the
  // picture as the program left it.
  virtual void Present(const Frame& frame, const PixelRect& changed) = 0;
  virtual void PlayTone(double frequency_hz, double seconds) = 0;
  virtual void StopTone() = 0;
};

}  // namespace platform
