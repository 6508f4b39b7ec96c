// The window host's state, shared by the files that make up the host: the event loop and the
// presenting (window_host.cpp), the host commands (window_commands.cpp) and the title and the
// overlay (window_overlay.cpp). Only these files include it; it brings in the window library.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/frame.h"
#include "platform/mouse_driver.h"
#include "platform/window/clipboard.h"
#include "platform/window/window_audio.h"
#include "platform/window/window_host.h"
#include "platform/window/window_options.h"
#include "platform/window/window_overlay.h"

namespace platform {

struct WindowHost::State {
  bool video_ready = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0;
  int texture_height = 0;

  // The last picture shown, with the program's pointer drawn in, and its shape on the window.
  Frame frame;
  PictureRect picture;
  bool have_frame = false;
  bool needs_redraw = true;  // the window must be drawn again (resized, uncovered)

  // The pointer as last drawn, to notice when it must be drawn again.
  bool pointer_visible = false;
  // Whether the text cursor was drawn into the picture shown, and whether the screen is one
  // that can show it (the text mode).
  bool cursor_drawn = false;
  bool text_cursor_possible = false;
  bool pointer_moved = false;
  bool mouse_in_window = false;
  int mouse_window_x = 0;
  int mouse_window_y = 0;
  // The motion event that our own warp of the host pointer will cause, to be ignored.
  std::optional<std::pair<int, int>> warp_echo;
  bool left_down = false;
  bool right_down = false;

  // Window pixels (what the renderer draws) per window point (what mouse events report); more
  // than one on a high-density display.
  double pixels_per_point_x = 1;
  double pixels_per_point_y = 1;
  Scaling scaling = Scaling::kFit;

  // The host commands' state: where copies go, in which format, where files go, what the title
  // says and the list of host keys.
  SdlClipboard desktop_clipboard;
  Clipboard* clipboard = &desktop_clipboard;
  CopyFormat copy_format = CopyFormat::kHashHex;
  std::string export_folder = ".";
  std::string settings_path;
  std::string message;
  uint64_t message_until_ms = 0;
  std::string title;
  bool list_shown = false;
  TextPanel key_list;

  SpeakerOutput speaker;

  void Render();
  void Show();
  void UpdatePointer();
  void UpdateCursorBlink(int64_t now_ms);
  void UpdateHostCursor();
  bool HandleEvent(const SDL_Event& event);
  void MoveProgramPointer(int window_x, int window_y);
  void SetButton(MouseButton button, ButtonState state);
  void ToggleFullscreen();
  void RunCommand(WindowKeyAction action);
  void Say(const std::string& text);
  void UpdateTitle();
  void DrawHostKeyList();
  void CopyColour();
  void SavePalette();
  void SaveScreenshot();
  void RememberWindowSize();
  void ForgetWindowSize();
};

}  // namespace platform
