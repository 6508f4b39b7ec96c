// The window host: the virtual PC shown in a resizable desktop window, with the wall clock, the
// real keyboard and mouse, and sound. The window library stays inside the .cpp file, so whoever
// includes this header sees only the host interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/window/window_actions.h"

namespace platform {

// Where the picture goes in the window, in window pixels.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureRect&) const = default;
};

// The largest rectangle that fits the window and shows a frame of `frame_width` x `frame_height`
// pixels, each `pixel_aspect` times as tall as wide, in its true proportions; centred, with
// black bars on the two sides that are left over.
PictureRect FitPicture(int window_width, int window_height, int frame_width, int frame_height,
                       double pixel_aspect);

struct ScreenPixel {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPixel&) const = default;
};

// The screen pixel under window point (window_x, window_y); points on the bars go to the
// nearest pixel of the picture's edge.
ScreenPixel WindowToScreen(const PictureRect& picture, int frame_width, int frame_height,
                           int window_x, int window_y);
// The window point at the centre of screen pixel (screen_x, screen_y).
void ScreenToWindow(const PictureRect& picture, int frame_width, int frame_height, double screen_x,
                    double screen_y, int& window_x, int& window_y);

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

  // Milliseconds since local midnight by the wall clock.
  int64_t NowMs() override;
  void Sleep(int64_t deadline_ms, Wake wake, bool input_found_empty) override;
  void Pump() override;
  void Present() override;
  void PlayTone(double frequency_hz, double seconds) override;
  void StopTone() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
