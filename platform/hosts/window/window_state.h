// The window host's state, shared by the files that make up the host: the event loop and the
// presenting (window_host.cpp), the host commands (window_commands.cpp) and the title and the
// overlay (window_overlay.cpp). Only these files include it; it brings in the window library.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/hosts/window/clipboard.h"
#include "platform/hosts/window/window_audio.h"
#include "platform/hosts/window/window_host.h"
#include "platform/hosts/window/window_options.h"
#include "platform/hosts/window/window_overlay.h"
#include "platform/hosts/window/window_present_path.h"
#include "platform/hosts/window/x11_clipboard.h"
#include "platform/machine/frame.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse_driver.h"
#include "platform/machine/picture_composer.h"

namespace platform {

struct WindowHost::State {
  bool video_ready = false;
  SDL_Window* window = nullptr;

  // How pictures reach the window (window_present_path.h). On the surface path the host scales
  // the picture into the window's own surface; the key list is drawn there by a software
  // renderer made only while the list is shown. On the renderer path a streaming texture holds
  // the picture.
  PresentPath path = PresentPath::kSurface;
  SDL_Surface* surface = nullptr;  // owned by the window
  SDL_Renderer* list_renderer = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0;
  int texture_height = 0;

  // The picture shown: the program's frame with the pointer and the cursor drawn over it, its
  // colours as the window's 32-bit pixels, and its place on the window with the window pixel to
  // picture pixel maps of that place.
  PictureComposer composer;
  PixelFormat32 pixel_format;
  Palette32 palette32{};
  PictureRect picture;
  int shown_width = 0;
  int shown_height = 0;
  std::vector<int> column_of_window;
  std::vector<int> row_of_window;
  bool have_frame = false;
  bool needs_redraw = true;  // the window must be drawn again (resized, uncovered)
  // When the event queue was last read (the window library's milliseconds), so that a poll of
  // the keyboard straight after a wait does not ask the display connection again.
  uint64_t queue_read_ms = 0;

  // Whether the program's pointer shows, for the host's own cursor.
  bool pointer_visible = false;
  // Whether the text cursor was drawn into the picture shown, and whether the screen is one
  // that can show it (the text mode).
  bool cursor_drawn = false;
  bool text_cursor_possible = false;
  // What the title was last made from; it is made again only when one of these changes.
  struct TitleInputs {
    int mode = -1;
    std::string screen_name;
    bool scroll_lock = false;
    bool insert = false;
    CopyFormat copy_format = CopyFormat::kHashHex;
    uint64_t message_until_ms = 0;
    bool operator==(const TitleInputs&) const = default;
  };
  TitleInputs title_inputs;
  bool mouse_in_window = false;
  // The desktop's pointer is on a bar beside the picture or outside the window: the program's
  // pointer stays where it last was on the picture, and nothing is under it to copy.
  bool pointer_off_picture = false;
  int mouse_window_x = 0;
  int mouse_window_y = 0;
  // The motion event that our own warp of the host pointer will cause, to be ignored.
  std::optional<std::pair<int, int>> warp_echo;
  bool left_down = false;
  bool right_down = false;
  // Keys pressed faster than the program takes them, in order, with the modifiers held at the
  // time: the PC's own queue is short, and a key the user typed must not be lost.
  struct WaitingKey {
    PcKey key = PcKey::kNone;
    KeyMods mods;
    std::optional<BiosKey> typed;  // a character from the desktop's layout, instead of `key`
  };
  std::deque<WaitingKey> waiting_keys;
  // A key that types what the desktop's layout makes of it went down: the text event that
  // follows brings the character. `text_key` is the key (for its scan code), `text_repeat`
  // whether it was an auto-repeat. A key with the right Alt that brings no text is pressed on
  // its position after all (`altgr_key`), as Alt with that key.
  bool text_wanted = false;
  PcKey text_key = PcKey::kNone;
  bool text_repeat = false;
  std::optional<WaitingKey> altgr_key;

  // Window pixels (what the renderer draws) per window point (what mouse events report); more
  // than one on a high-density display.
  double pixels_per_point_x = 1;
  double pixels_per_point_y = 1;
  Scaling scaling = Scaling::kFit;
  // Full screen: the window library's own where a window manager carries it out; without one,
  // the window itself is made borderless and as large as the display (`own_fullscreen`), and
  // `windowed` is where it goes back to.
  std::string video_driver;
  bool fullscreen = false;
  bool own_fullscreen = false;
  SDL_Rect windowed{};

  // The host commands' state: where copies go, in which format, where files go, what the title
  // says and the list of host keys.
  SdlClipboard desktop_clipboard;
  // On X the host holds the clipboard itself, to offer every text target and to hand the copy to
  // the clipboard manager at the end.
  std::unique_ptr<X11Clipboard> x11_clipboard;
  Clipboard* clipboard = &desktop_clipboard;
  CopyFormat copy_format = CopyFormat::kHashHex;
  std::string export_folder = ".";
  std::string settings_path;
  std::string message;       // short, for the title
  std::string message_full;  // the same in full, for the overlay
  uint64_t message_until_ms = 0;
  std::string title;
  bool list_shown = false;
  TextPanel key_list;
  // In full screen the title cannot be seen: what it would tell when it changes (the toggles,
  // the copy format, a host command's message in full) is shown over the bottom of the picture
  // for a few seconds instead.
  std::string notice_toggles;  // the title's toggles and format as last seen
  std::string notice_message;  // the message in full as last seen
  std::vector<std::string> notice_lines;
  uint64_t notice_until_ms = 0;
  TextPanel notice_panel;

  SpeakerOutput speaker;

  void Refresh();
  void Show();
  void MapPicture();
  SDL_Rect DrawOnSurface(const PixelRect& rect);
  void ShowOnSurface(const RectList& changed);
  void UploadToTexture(const PixelRect& rect);
  void EnsureTexture();
  void UpdatePointer();
  void UpdateTitleIfItMayHaveChanged();
  void UpdateCursorBlink(int64_t now_ms);
  void UpdateHostCursor();
  bool HandleEvent(const SDL_Event& event);
  bool MoveProgramPointer(int point_x, int point_y);
  void SetButton(MouseButton button, ButtonState state);
  void PressKey(const WaitingKey& key, bool repeat);
  void FeedWaitingKeys();
  // The keys held in the host that can go to the program now; whether there were any.
  bool TakeHeldKeys();
  void TakeText(const char* utf8);
  void PressAltGrKeyWithoutText();
  void FollowDesktopLocks(uint16_t sdl_mods);
  void ToggleFullscreen();
  void RunCommand(WindowKeyAction action);
  void Say(const std::string& text, const std::string& in_full = "");
  void UpdateTitle();
  void DrawHostKeyList(SDL_Renderer* target);
  void DrawOverlays(SDL_Renderer* target);
  bool OverlayShown() const { return list_shown || !notice_lines.empty(); }
  void UpdateNotice(const std::string& toggles);
  void EndNoticeIfDue();
  void CopyColour();
  void SavePalette();
  void SaveScreenshot();
  void RememberWindowSize();
  void ForgetWindowSize();
};

}  // namespace platform
