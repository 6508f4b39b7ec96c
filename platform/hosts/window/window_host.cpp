#include "platform/hosts/window/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/hosts/window/sdl_keys.h"
#include "platform/hosts/window/window_icon.h"
#include "platform/hosts/window/window_options.h"
#include "platform/hosts/window/window_state.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

// The longest single wait on the event queue: the wall clock is looked at again after it, so a
// clock that was set meanwhile cannot stretch a sleep.
constexpr int kLongestWaitMs = 250;

// How long a read of the event queue counts as fresh for the keyboard's polls.
constexpr uint64_t kQueueFreshMs = 1;

// The hardware text cursor is on for 16 frames and off for 16 at 70 frames a second.
constexpr int64_t kCursorBlinkHalfMs = 229;

// Milliseconds since local midnight by the wall clock.
int64_t WallClockMs() {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  const system_clock::time_point now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // The local time of day is worked out once a second: the clock is read several times in each
  // wake-up, and the conversion is most of what reading it costs.
  static std::time_t converted_second = -1;
  static int64_t second_since_midnight = 0;
  if (seconds != converted_second) {
    std::tm local{};
    localtime_r(&seconds, &local);
    converted_second = seconds;
    second_since_midnight = (local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec;
  }
  int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  if (ms < 0) ms += 1000;
  const int64_t since_midnight = second_since_midnight * 1000 + ms;
  // A leap second would reach past the day's end.
  return since_midnight % kMillisecondsPerDay;
}

bool CursorBlinkOn(int64_t now_ms) {
  return (now_ms / kCursorBlinkHalfMs) % 2 == 0;
}

}  // namespace

WindowHost::WindowHost() : state_(std::make_unique<State>()) {}

WindowHost::~WindowHost() {
  State& s = *state_;
  // The clipboard is handed to the desktop's clipboard manager while the window is still there.
  s.x11_clipboard.reset();
  // Everything that belongs to the window library goes before the library is shut down.
  s.speaker.Close();
  s.key_list.Release();
  s.notice_panel.Release();
  if (s.list_renderer != nullptr) SDL_DestroyRenderer(s.list_renderer);
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  if (s.video_ready) SDL_Quit();
}

bool WindowHost::Open(std::string& error) {
  State& s = *state_;
  // Left to itself the window library falls back to an off-screen driver when no display
  // answers, and the program would run where nobody can see or stop it. So unless the user
  // chose a driver, only the display systems the environment names are tried, and a window
  // that would be invisible is refused.
  const char* chosen_driver = SDL_getenv("SDL_VIDEODRIVER");
  const bool driver_chosen = chosen_driver != nullptr && *chosen_driver != '\0';
  const char* x11_display = SDL_getenv("DISPLAY");
  const char* wayland_display = SDL_getenv("WAYLAND_DISPLAY");
  const bool has_x11 = x11_display != nullptr && *x11_display != '\0';
  const bool has_wayland = wayland_display != nullptr && *wayland_display != '\0';
  if (!driver_chosen) {
    if (!has_x11 && !has_wayland) {
      error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return false;
    }
    if (!has_wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!has_x11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    // The window library only says that its X driver is not available; the user needs to hear
    // which display did not answer.
    if (!driver_chosen && has_x11 && !has_wayland) {
      error = "the display " + std::string(x11_display) + " could not be opened (" + error + ")";
    }
    return false;
  }
  s.video_ready = true;
  const std::string driver = SDL_GetCurrentVideoDriver();
  s.video_driver = driver;
  if (driver == "x11") {
    auto own = std::make_unique<X11Clipboard>();
    std::string clipboard_error;
    if (own->Open(clipboard_error)) {
      s.x11_clipboard = std::move(own);
      if (s.clipboard == &s.desktop_clipboard) s.clipboard = s.x11_clipboard.get();
    }
  }
  if (!driver_chosen && (driver == "offscreen" || driver == "dummy")) {
    error = "no display answered (only the " + driver + " driver is left)";
    return false;
  }
  // Sharp pixels: the scaler repeats pixels instead of blurring them.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A full-screen program that vanishes when the user looks at another window is no help.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

  // The largest whole multiple of 640x480 that leaves room on the desktop (its usable part,
  // without panels and docks), so that the first picture has evenly sized pixels; or the size
  // the user asked to keep, as far as this desktop has room for it. The area is measured in
  // the same units as window sizes, so a high-density display gets a window of the same size
  // as any other and the extra pixels go into the picture.
  WindowSize usable{640, 480};
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
    usable = WindowSize{bounds.w, bounds.h};
  }
  WindowSize size = ChooseWindowSize(usable);
  s.settings_path = WindowSettingsPath(SDL_getenv("XDG_CONFIG_HOME"), SDL_getenv("HOME"));
  std::string complaint;
  const std::optional<WindowSettings> kept = ReadSettingsFile(s.settings_path, complaint);
  if (!complaint.empty()) std::fprintf(stderr, "tinto: %s\n", complaint.c_str());
  if (kept) {
    size = WindowSize{std::min(kept->size.width, usable.width),
                      std::min(kept->size.height, usable.height)};
    s.scaling = kept->scaling;
  }
  // The window is made once, hidden, for the path chosen, and shown once it can be drawn in:
  // a renderer on a window made without OpenGL would make the window library destroy the
  // window and make it again, which a window manager shows as a flash.
  s.path = ChoosePresentPath(driver);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (s.path == PresentPath::kRenderer) flags |= SDL_WINDOW_OPENGL;
  s.window = SDL_CreateWindow("TINTO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                              size.height, flags);
  if (s.window == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SetWindowIcon(s.window);
  if (s.path == PresentPath::kRenderer) {
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
    if (s.renderer == nullptr) s.path = PresentPath::kSurface;
  }
  if (s.path == PresentPath::kSurface) {
    // The window's own framebuffer, not one the window library would otherwise emulate with
    // an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    s.surface = SDL_GetWindowSurface(s.window);
    if (s.surface == nullptr) {
      error = SDL_GetError();
      return false;
    }
    const SDL_PixelFormat& format = *s.surface->format;
    if (format.BytesPerPixel == 4) {
      s.pixel_format = PixelFormat32{format.Rshift, format.Gshift, format.Bshift, format.Amask};
    } else {
      // A display of fewer bits a pixel: the window library's software renderer converts.
      s.surface = nullptr;
      s.path = PresentPath::kRenderer;
      s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
      if (s.renderer == nullptr) {
        error = SDL_GetError();
        return false;
      }
    }
  }
  // Characters come as the desktop's keyboard layout types them; commands stay on the keys'
  // positions (sdl_keys.h).
  SDL_StartTextInput();
  s.FollowDesktopLocks(static_cast<uint16_t>(SDL_GetModState()));
  s.needs_redraw = true;
  s.Show();
  SDL_ShowWindow(s.window);
  s.UpdateTitle();
  return true;
}

std::string WindowHost::Title() const {
  return state_->title;
}

std::string WindowHost::Message() const {
  return state_->message_full;
}

std::vector<std::string> WindowHost::Overlay() const {
  return state_->notice_lines;
}

int64_t WindowHost::NowMs() {
  return WallClockMs();
}

void WindowHost::Sleep(int64_t deadline_ms, Wake wake, bool /*input_found_empty*/) {
  State& s = *state_;
  if (s.window == nullptr) return;
  bool input = false;
  // The wait reads the event queue itself, before it waits and again when its time is up, so
  // the queue is read here directly only when no wait follows: each read of it asks the display
  // connection, which is most of what a wake-up of an idle program costs.
  bool queue_read = false;
  SDL_Event event;
  for (;;) {
    // A key left with the right Alt and no text, and keys held back while the PC's queue was
    // full, go in now.
    input = s.TakeHeldKeys() || input;
    const int64_t now_ms = NowMs();
    const int64_t left_ms = MillisecondsUntil(now_ms, deadline_ms);
    if (left_ms <= 0 && !queue_read) {
      while (SDL_PollEvent(&event) != 0) input = s.HandleEvent(event) || input;
      queue_read = true;
      s.queue_read_ms = SDL_GetTicks64();
      input = s.TakeHeldKeys() || input;
    }
    s.UpdatePointer();
    s.UpdateCursorBlink(now_ms);
    if (input && wake == Wake::kOnInput) return;
    if (left_ms <= 0) return;
    // Waiting on the event queue, not polling it: an idle program costs nothing. In the text
    // mode the wait also ends when the cursor's blink turns.
    int64_t timeout_ms = std::min<int64_t>(left_ms, kLongestWaitMs);
    if (s.text_cursor_possible) {
      timeout_ms = std::min(timeout_ms, kCursorBlinkHalfMs - now_ms % kCursorBlinkHalfMs);
    }
    if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout_ms)) != 0) {
      input = s.HandleEvent(event) || input;
      // Whatever came with it is taken in the same wake-up (the text of a key comes right
      // behind the key).
      while (SDL_PollEvent(&event) != 0) input = s.HandleEvent(event) || input;
    }
    queue_read = true;
    s.queue_read_ms = SDL_GetTicks64();
  }
}

void WindowHost::Pump() {
  State& s = *state_;
  if (s.window == nullptr) return;
  // The program polls the keyboard right after each wait, and often several times in a row;
  // the queue read less than a millisecond ago has nothing new worth a round to the display.
  if (const uint64_t now_ms = SDL_GetTicks64(); now_ms - s.queue_read_ms >= kQueueFreshMs) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) s.HandleEvent(event);
    s.queue_read_ms = now_ms;
  }
  s.TakeHeldKeys();
  s.UpdatePointer();
}

void WindowHost::Present(const Frame& frame, const PixelRect& changed) {
  State& s = *state_;
  if (s.window == nullptr) return;
  s.composer.TakeFrame(frame, changed);
  s.have_frame = true;
  const DisplayAdapter& adapter = Pc().adapter();
  // The hardware cursor is not part of the adapter's picture: it blinks on the way out.
  s.text_cursor_possible = !adapter.graphics() && adapter.CursorShape().has_value();
  s.UpdatePointer();
}

void WindowHost::PlayTone(double frequency_hz, double seconds) {
  state_->speaker.Play(frequency_hz, seconds);
}

void WindowHost::StopTone() {
  state_->speaker.Stop();
}

// Brings the picture up to date (the program's changes, the pointer, the blink) and shows only
// the parts of it that changed.
void WindowHost::State::Refresh() {
  if (!have_frame) return;
  cursor_drawn = text_cursor_possible && CursorBlinkOn(WallClockMs());
  const RectList& changed = composer.Compose(Pc().adapter(), Pc().mouse(), cursor_drawn);
  pointer_visible = Pc().mouse().PointerVisible();
  if (changed.empty()) return;
  const Frame& picture_frame = composer.picture();
  const bool whole = changed.size() == 1 && *changed.begin() == picture_frame.whole();
  if (whole) {
    // A new palette or a new screen comes as a whole picture; its colours are made ready once.
    MakePalette32(picture_frame, pixel_format, palette32);
  }
  if (picture_frame.width != shown_width || picture_frame.height != shown_height) {
    needs_redraw = true;
  }
  if (path == PresentPath::kRenderer) {
    // The texture takes only the changed rectangles; the graphics card draws the window.
    EnsureTexture();
    for (const PixelRect& rect : changed) UploadToTexture(rect);
    needs_redraw = true;
  }
  // Under the host's own overlays or with the window to be drawn anew, everything is drawn.
  if (needs_redraw || OverlayShown()) {
    needs_redraw = true;
    Show();
    return;
  }
  ShowOnSurface(changed);
}

// Window pixel -> picture pixel for every column and row of the picture's place on the window,
// as the scaler maps them (the centre of a window pixel decides).
void WindowHost::State::MapPicture() {
  const Frame& picture_frame = composer.picture();
  column_of_window.resize(static_cast<std::size_t>(std::max(picture.width, 0)));
  row_of_window.resize(static_cast<std::size_t>(std::max(picture.height, 0)));
  for (int x = 0; x < picture.width; ++x) {
    column_of_window[static_cast<std::size_t>(x)] =
        WindowToScreen(picture, picture_frame.width, picture_frame.height, picture.x + x, picture.y)
            .x;
  }
  for (int y = 0; y < picture.height; ++y) {
    row_of_window[static_cast<std::size_t>(y)] =
        WindowToScreen(picture, picture_frame.width, picture_frame.height, picture.x, picture.y + y)
            .y;
  }
}

// Scales the picture's `rect` into the window surface at the picture's place, writing 32-bit
// pixels straight into the surface, and returns the window rectangle it covered.
SDL_Rect WindowHost::State::DrawOnSurface(const PixelRect& rect) {
  const Frame& picture_frame = composer.picture();
  auto first_at_least = [](const std::vector<int>& map, int value) {
    return static_cast<int>(std::lower_bound(map.begin(), map.end(), value) - map.begin());
  };
  const int left = first_at_least(column_of_window, rect.x);
  const int right = first_at_least(column_of_window, rect.x + rect.width);
  const int top = first_at_least(row_of_window, rect.y);
  const int bottom = first_at_least(row_of_window, rect.y + rect.height);
  auto* base = static_cast<unsigned char*>(surface->pixels);
  const auto pitch = static_cast<std::size_t>(surface->pitch);
  for (int y = top; y < bottom; ++y) {
    auto* out =
        reinterpret_cast<uint32_t*>(base + static_cast<std::size_t>(picture.y + y) * pitch) +
        picture.x;
    const int source_row = row_of_window[static_cast<std::size_t>(y)];
    if (y > top && source_row == row_of_window[static_cast<std::size_t>(y - 1)]) {
      // A picture row shown on several window rows is converted once.
      const auto* above = reinterpret_cast<const uint32_t*>(
                              base + static_cast<std::size_t>(picture.y + y - 1) * pitch) +
                          picture.x;
      std::copy(above + left, above + right, out + left);
      continue;
    }
    const uint8_t* in = &picture_frame.pixels[static_cast<std::size_t>(source_row) *
                                              static_cast<std::size_t>(picture_frame.width)];
    for (int x = left; x < right; ++x) {
      out[x] = palette32[in[column_of_window[static_cast<std::size_t>(x)]]];
    }
  }
  return SDL_Rect{picture.x + left, picture.y + top, right - left, bottom - top};
}

void WindowHost::State::ShowOnSurface(const RectList& changed) {
  if (surface == nullptr) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  std::array<SDL_Rect, RectList::kCapacity> window_rects{};
  int count = 0;
  for (const PixelRect& rect : changed) {
    const SDL_Rect drawn = DrawOnSurface(rect);
    if (drawn.w > 0 && drawn.h > 0) window_rects[static_cast<std::size_t>(count++)] = drawn;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (count > 0) SDL_UpdateWindowSurfaceRects(window, window_rects.data(), count);
}

// Writes the picture's `rect` as 32-bit pixels straight into the locked streaming texture.
void WindowHost::State::UploadToTexture(const PixelRect& rect) {
  if (texture == nullptr) return;
  const SDL_Rect area{rect.x, rect.y, rect.width, rect.height};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, &area, &pixels, &pitch) != 0) return;
  ConvertRect32(composer.picture(), palette32, rect, static_cast<uint32_t*>(pixels),
                static_cast<std::size_t>(pitch));
  SDL_UnlockTexture(texture);
}

// Draws the whole window afresh: after a resize or an uncovering, a new screen, or with the key
// list over the picture.
void WindowHost::State::Show() {
  if (!needs_redraw) return;
  needs_redraw = false;
  const Frame& picture_frame = composer.picture();
  int output_width = 0;
  int output_height = 0;
  if (path == PresentPath::kSurface) {
    // The surface is made again by the window library after a resize; the key list's renderer,
    // which draws into it, goes with the old one.
    SDL_Surface* current = SDL_GetWindowSurface(window);
    if (current != surface) {
      key_list.Release();
      notice_panel.Release();
      if (list_renderer != nullptr) SDL_DestroyRenderer(list_renderer);
      list_renderer = nullptr;
      surface = current;
    }
    if (surface == nullptr) return;
    output_width = surface->w;
    output_height = surface->h;
  } else {
    SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
  }
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(window, &window_width, &window_height);
  if (window_width > 0 && window_height > 0 && output_width > 0 && output_height > 0) {
    pixels_per_point_x = static_cast<double>(output_width) / window_width;
    pixels_per_point_y = static_cast<double>(output_height) / window_height;
  }
  const PictureRect placed = PlacePicture(scaling, output_width, output_height, picture_frame.width,
                                          picture_frame.height, picture_frame.pixel_aspect);
  if (placed != picture || picture_frame.width != shown_width ||
      picture_frame.height != shown_height) {
    picture = placed;
    shown_width = picture_frame.width;
    shown_height = picture_frame.height;
    MapPicture();
  }
  if (path == PresentPath::kSurface) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (have_frame) {
      if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
      DrawOnSurface(picture_frame.whole());
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    if (OverlayShown()) {
      if (list_renderer == nullptr) list_renderer = SDL_CreateSoftwareRenderer(surface);
      if (list_renderer != nullptr) {
        DrawOverlays(list_renderer);
        SDL_RenderPresent(list_renderer);
      }
    }
    SDL_UpdateWindowSurface(window);
  } else {
    if (have_frame) EnsureTexture();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (texture != nullptr && have_frame) {
      const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
      SDL_RenderCopy(renderer, texture, nullptr, &target);
    }
    DrawOverlays(renderer);
    SDL_RenderPresent(renderer);
  }
  UpdateHostCursor();
}

// A streaming texture of the picture's size, in the 32-bit format the host writes; a new one is
// filled whole.
void WindowHost::State::EnsureTexture() {
  const Frame& picture_frame = composer.picture();
  if (texture != nullptr && texture_width == picture_frame.width &&
      texture_height == picture_frame.height) {
    return;
  }
  if (texture != nullptr) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                              picture_frame.width, picture_frame.height);
  texture_width = picture_frame.width;
  texture_height = picture_frame.height;
  if (texture == nullptr) return;
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  UploadToTexture(picture_frame.whole());
}

// Follows the program's side of the pointer (where it put it, whether it shows it) and the
// program's picture, and shows what changed.
void WindowHost::State::UpdatePointer() {
  MouseDriver& mouse = Pc().mouse();
  if (const auto warp = mouse.TakeWarp(); warp && have_frame) {
    // Only a pointer that is over our window is ours to move.
    if (SDL_GetMouseFocus() == window) {
      const Frame& picture_frame = composer.picture();
      int x = 0;
      int y = 0;
      ScreenToWindow(picture, picture_frame.width, picture_frame.height, warp->first, warp->second,
                     x, y);
      mouse_window_x = x;
      mouse_window_y = y;
      // The picture is placed in window pixels; the host pointer moves in window points.
      x = static_cast<int>(std::floor(x / pixels_per_point_x));
      y = static_cast<int>(std::floor(y / pixels_per_point_y));
      SDL_WarpMouseInWindow(window, x, y);
      warp_echo.emplace(x, y);
      pointer_off_picture = false;
    }
  }
  Refresh();
  Show();
  UpdateHostCursor();
  UpdateTitleIfItMayHaveChanged();
}

// The title is made from the screen, two toggles, the copy format and a message that runs out;
// it is made again only when one of them changed, not on every poll of the program.
void WindowHost::State::UpdateTitleIfItMayHaveChanged() {
  const KeyToggles& toggles = Pc().keyboard().toggles();
  const TitleInputs inputs{static_cast<int>(Pc().adapter().mode().mode),
                           Pc().adapter().screen_name(),
                           toggles.scroll_lock,
                           toggles.insert,
                           copy_format,
                           message_until_ms};
  EndNoticeIfDue();
  const bool message_ran_out = !message.empty() && SDL_GetTicks64() >= message_until_ms;
  if (inputs == title_inputs && !message_ran_out) return;
  title_inputs = inputs;
  UpdateTitle();
}

void WindowHost::State::UpdateCursorBlink(int64_t now_ms) {
  if (text_cursor_possible && CursorBlinkOn(now_ms) != cursor_drawn) Refresh();
}

// The host's own cursor would hide the program's pointer or show beside it; over the picture it
// goes while the program shows its pointer.
void WindowHost::State::UpdateHostCursor() {
  const bool over_picture =
      mouse_in_window && InsidePicture(picture, mouse_window_x, mouse_window_y);
  const int wanted = pointer_visible && over_picture ? SDL_DISABLE : SDL_ENABLE;
  if (SDL_ShowCursor(SDL_QUERY) != wanted) SDL_ShowCursor(wanted);
}

// `point_x` and `point_y` are window points, as mouse events report them. Returns whether the
// point is on the picture; on the bars around it the program's pointer does not follow, so that
// a click there cannot act on whatever lies at the picture's edge.
bool WindowHost::State::MoveProgramPointer(int point_x, int point_y) {
  const int window_x = static_cast<int>(std::floor((point_x + 0.5) * pixels_per_point_x));
  const int window_y = static_cast<int>(std::floor((point_y + 0.5) * pixels_per_point_y));
  mouse_window_x = window_x;
  mouse_window_y = window_y;
  mouse_in_window = true;
  pointer_off_picture = !have_frame || !InsidePicture(picture, window_x, window_y);
  if (pointer_off_picture) return false;
  const Frame& picture_frame = composer.picture();
  const ScreenPixel pixel =
      WindowToScreen(picture, picture_frame.width, picture_frame.height, window_x, window_y);
  Pc().mouse().HostMoveTo(pixel.x, pixel.y);
  return true;
}

// A held key repeats as on the PC: every repeat is one more press, as long as the program keeps
// up. Keys the PC's queue has no room for wait here, in order, and are handed over as it
// empties; a repeat that finds keys waiting is dropped, so that a held key cannot run on long
// after it was let go, while every key the user pressed arrives.
void WindowHost::State::PressKey(const WaitingKey& key, bool repeat) {
  KeyboardBios& keyboard = Pc().keyboard();
  if (waiting_keys.empty() && keyboard.HasRoom()) {
    if (key.typed) {
      keyboard.Type(*key.typed);
    } else {
      keyboard.Press(key.key, key.mods);
    }
    return;
  }
  if (repeat) return;
  waiting_keys.push_back(key);
}

bool WindowHost::State::TakeHeldKeys() {
  bool taken = false;
  if (altgr_key) {
    PressAltGrKeyWithoutText();
    taken = true;
  }
  if (!waiting_keys.empty() && Pc().keyboard().HasRoom()) {
    FeedWaitingKeys();
    taken = true;
  }
  return taken;
}

void WindowHost::State::FeedWaitingKeys() {
  KeyboardBios& keyboard = Pc().keyboard();
  while (!waiting_keys.empty() && keyboard.HasRoom()) {
    const WaitingKey next = waiting_keys.front();
    waiting_keys.pop_front();
    if (next.typed) {
      keyboard.Type(*next.typed);
    } else {
      keyboard.Press(next.key, next.mods);
    }
  }
}

// The characters the desktop's layout made of the key that went down, in code page 866, with
// that key's scan code. A character the code page lacks cannot reach the program; the title
// says so rather than typing something else.
void WindowHost::State::TakeText(const char* utf8) {
  const std::string text = utf8;
  const auto scan = static_cast<uint8_t>(static_cast<uint16_t>(text_key) & 0xFF);
  const std::vector<std::optional<uint8_t>> codes = Cp866OfTypedText(text);
  for (const std::optional<uint8_t>& code : codes) {
    if (!code) {
      Say("cannot type " + text, text + " cannot be typed: code page 866 lacks it");
      continue;
    }
    WaitingKey typed;
    typed.key = text_key;
    typed.typed = BiosKey{*code, scan};
    PressKey(typed, text_repeat);
  }
}

// The right Alt is the third-level key of many layouts, but on others it is simply Alt: a key
// pressed with it that typed nothing is the program's Alt combination.
void WindowHost::State::PressAltGrKeyWithoutText() {
  if (!altgr_key) return;
  const WaitingKey key = *altgr_key;
  altgr_key.reset();
  text_wanted = false;
  PressKey(key, text_repeat);
}

// Num Lock and Caps Lock are the desktop's: the program sees them as the desktop has them, so
// that the keypad types digits when the desktop's Num Lock is on. Scroll Lock stays the
// program's own (it switches the program's Cyrillic typing, and not every desktop reports it).
void WindowHost::State::FollowDesktopLocks(uint16_t sdl_mods) {
  KeyboardBios& keyboard = Pc().keyboard();
  keyboard.SetToggle(Toggle::kNumLock,
                     (sdl_mods & KMOD_NUM) != 0 ? ToggleState::kOn : ToggleState::kOff);
  keyboard.SetToggle(Toggle::kCapsLock,
                     (sdl_mods & KMOD_CAPS) != 0 ? ToggleState::kOn : ToggleState::kOff);
}

void WindowHost::State::SetButton(MouseButton button, ButtonState state) {
  bool& down = button == MouseButton::kLeft ? left_down : right_down;
  down = state == ButtonState::kDown;
  Pc().mouse().HostButton(button, state);
}

// Returns whether the event was input for the program (a key, the mouse, or the window closed).
bool WindowHost::State::HandleEvent(const SDL_Event& event) {
  KeyboardBios& keyboard = Pc().keyboard();
  switch (event.type) {
    case SDL_QUIT:
      Pc().RequestQuit();
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          Pc().RequestQuit();
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Keys and buttons let go while another window has the focus never come back up
          // here, so everything is released now rather than left stuck.
          keyboard.ReleaseAll();
          if (left_down) SetButton(MouseButton::kLeft, ButtonState::kUp);
          if (right_down) SetButton(MouseButton::kRight, ButtonState::kUp);
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // Modifiers pressed while another window had the focus are held now, and the lock
          // keys may have been switched there.
          keyboard.SetHeldModifiers(KeyModsFromSdl(static_cast<uint16_t>(SDL_GetModState())));
          FollowDesktopLocks(static_cast<uint16_t>(SDL_GetModState()));
          return false;
        case SDL_WINDOWEVENT_ENTER:
          mouse_in_window = true;
          return false;
        case SDL_WINDOWEVENT_LEAVE:
          mouse_in_window = false;
          pointer_off_picture = true;
          UpdateHostCursor();
          return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The window manager may have ended full screen by its own means.
          if (!own_fullscreen) {
            fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
          }
          needs_redraw = true;
          return false;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
          needs_redraw = true;
          return false;
        default:
          return false;
      }
    case SDL_KEYDOWN: {
      const SDL_Scancode scancode = event.key.keysym.scancode;
      const uint16_t mods = event.key.keysym.mod;
      const WindowKeyAction action = ClassifyKeyDown(scancode, mods);
      // A key left with the right Alt and no text is given up before the next one.
      PressAltGrKeyWithoutText();
      FollowDesktopLocks(mods);
      text_wanted = false;
      if (action == WindowKeyAction::kIgnore) {
        // A key the PC keyboard lacks may still type a character of the desktop's layout.
        text_wanted = true;
        text_key = PcKey::kNone;
        text_repeat = event.key.repeat != 0;
        return false;
      }
      if (action != WindowKeyAction::kToProgram) {
        // A held host key does its work once.
        if (event.key.repeat == 0) RunCommand(action);
        return false;
      }
      // The list of host keys is out of the way as soon as the user turns to the program; the
      // modifiers alone do not count, as they start the host keys too.
      if (list_shown && !IsModifierKey(PcKeyFromScancode(scancode))) {
        list_shown = false;
        needs_redraw = true;
      }
      keyboard.SetHeldModifiers(KeyModsFromSdl(mods));
      const PcKey key = PcKeyFromScancode(scancode);
      const bool repeat = event.key.repeat != 0;
      if (TypesLayoutCharacter(scancode, mods)) {
        // The character comes with the text event that follows.
        text_wanted = true;
        text_key = key;
        text_repeat = repeat;
        if ((mods & KMOD_RALT) != 0) altgr_key = WaitingKey{key, KeyModsFromSdl(mods), {}};
        return false;
      }
      // Keys on their position (commands, the keypad, the editing keys, the lock keys); the
      // text the desktop may also make of them is not wanted.
      PressKey(WaitingKey{key, KeyModsFromSdl(mods), {}}, repeat);
      // The lock keys were switched on the desktop too, as the event's modifiers tell.
      FollowDesktopLocks(mods);
      return true;
    }
    case SDL_TEXTINPUT:
      if (!text_wanted) return false;
      text_wanted = false;
      altgr_key.reset();
      TakeText(event.text.text);
      return true;
    case SDL_KEYUP:
      // The event carries the modifiers as they are after this key went up.
      keyboard.SetHeldModifiers(KeyModsFromSdl(event.key.keysym.mod));
      FollowDesktopLocks(event.key.keysym.mod);
      return false;
    case SDL_MOUSEMOTION:
      if (warp_echo && warp_echo->first == event.motion.x && warp_echo->second == event.motion.y) {
        warp_echo.reset();
        return false;
      }
      warp_echo.reset();
      return MoveProgramPointer(event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The PC mouse has two buttons; the middle one is the window's, for copying the colour
      // it is clicked on, and the rest do nothing.
      if (event.button.button == SDL_BUTTON_MIDDLE) {
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          MoveProgramPointer(event.button.x, event.button.y);
          CopyColour();
        }
        return false;
      }
      std::optional<MouseButton> button;
      if (event.button.button == SDL_BUTTON_LEFT) button = MouseButton::kLeft;
      if (event.button.button == SDL_BUTTON_RIGHT) button = MouseButton::kRight;
      if (!button) return false;
      const bool on_picture = MoveProgramPointer(event.button.x, event.button.y);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        // A press beside the picture does nothing.
        if (!on_picture) return false;
        SetButton(*button, ButtonState::kDown);
        return true;
      }
      // A button pressed on the picture is let go wherever it is released, so that it is not
      // left held; one pressed beside it was never pressed for the program.
      const bool down = *button == MouseButton::kLeft ? left_down : right_down;
      if (!down) return false;
      SetButton(*button, ButtonState::kUp);
      return true;
    }
    case SDL_RENDER_DEVICE_RESET:
      // The graphics device was lost with every texture on it; the picture is built anew.
      if (texture != nullptr) SDL_DestroyTexture(texture);
      texture = nullptr;
      texture_width = texture_height = 0;
      key_list.Release();
      notice_panel.Release();
      needs_redraw = true;
      return false;
    case SDL_RENDER_TARGETS_RESET:
      needs_redraw = true;
      return false;
    default:
      return false;
  }
}

}  // namespace platform
