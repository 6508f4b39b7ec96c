// The web host: the virtual PC in a web page, drawn into a canvas by the page's presenter, with
// the browser's clock, keyboard, mouse, touch and sound. The program's waits give the browser
// its turn (the build makes them resumable), so the page stays responsive while the program
// sleeps and uses nothing while it waits without a blink. Browser types stay in web_host.cpp.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host.h"
#include "platform/hosts/web/web_keys.h"

namespace platform {

class WebHost : public Host {
 public:
  WebHost();
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Takes the page's keyboard, mouse and touch events; the page must have its canvas by then.
  void Open();
  // Tells the page that the program ended with `exit_status`, and lets go of the events.
  void Close(int exit_status);
  // Carries out one of the page's commands, as its key or button does.
  void RunCommand(WebCommand command);

  // Milliseconds since local midnight by the browser's clock.
  int64_t NowMs() override;
  void Sleep(int64_t deadline_ms, Wake wake, bool input_found_empty) override;
  void Pump() override;
  void Present(const Frame& frame, const PixelRect& changed) override;
  void PlayTone(double frequency_hz, double seconds) override;
  void StopTone() override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace platform
