// The window host: the virtual PC shown in a resizable desktop window, with the wall clock, the
// real keyboard and mouse, and sound. The window library stays inside the host's own files, so
// whoever includes this header sees only the host interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/window/window_actions.h"
#include "platform/hosts/window/window_geometry.h"

namespace platform {

class Clipboard;

class WindowHost : public Host {
 public:
  WindowHost();
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Opens the window, titled "TINTO — <screen> — …", at the size remembered by the user if a
  // settings file is there, else at a size that suits the desktop. Returns false with the reason
  // when there is no display.
  bool Open(std::string& error);

  // The clipboard the copy command writes to (the desktop's own unless replaced; the host does
  // not own a replacement, which must outlive it). Null goes back to the desktop's.
  void SetClipboard(Clipboard* clipboard);
  // The folder palettes and screenshots are saved in ("." unless changed).
  void SetExportFolder(const std::string& folder);
  // Carries out one of the window's own commands as its key would (fullscreen and the host
  // commands; the other actions do nothing here).
  void RunCommand(WindowKeyAction action);
  // The window title as last set.
  std::string Title() const;
  // The last message about a host command in full (the title shows it shortened), or "" once it
  // has run out.
  std::string Message() const;
  // The lines shown over the picture in full screen about what changed (code page 866), or none.
  std::vector<std::string> Overlay() const;

  // Milliseconds since local midnight by the wall clock.
  int64_t NowMs() override;
  void Sleep(int64_t deadline_ms, Wake wake, bool input_found_empty) override;
  void Pump() override;
  void Present(const Frame& frame, const PixelRect& changed) override;
  void PlayTone(double frequency_hz, double seconds) override;
  void StopTone() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
