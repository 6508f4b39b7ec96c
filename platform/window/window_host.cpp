#include "platform/window/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "platform/machine.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/window_icon.h"
#include "platform/window/window_options.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

// The longest single wait on the event queue: the wall clock is looked at again after it, so a
// clock that was set meanwhile cannot stretch a sleep.
constexpr int kLongestWaitMs = 250;

// The hardware text cursor is on for 16 frames and off for 16 at 70 frames a second.
constexpr int64_t kCursorBlinkHalfMs = 229;

// Milliseconds since local midnight by the wall clock.
int64_t WallClockMs() {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  const system_clock::time_point now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  if (ms < 0) ms += 1000;
  const int64_t since_midnight =
      ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + ms;
  // A leap second would reach past the day's end.
  return since_midnight % kMillisecondsPerDay;
}

bool CursorBlinkOn(int64_t now_ms) {
  return (now_ms / kCursorBlinkHalfMs) % 2 == 0;
}

int64_t MillisecondsUntil(int64_t now_ms, int64_t deadline_ms) {
  int64_t delta = (deadline_ms - now_ms) % kMillisecondsPerDay;
  if (delta < 0) delta += kMillisecondsPerDay;
  return delta > kMillisecondsPerDay / 2 ? 0 : delta;
}

bool IsModifierKey(PcKey key) {
  switch (key) {
    case PcKey::kLeftShift:
    case PcKey::kRightShift:
    case PcKey::kLeftCtrl:
    case PcKey::kRightCtrl:
    case PcKey::kLeftAlt:
    case PcKey::kRightAlt:
    case PcKey::kCapsLock:
    case PcKey::kNumLock:
    case PcKey::kScrollLock:
      return true;
    default:
      return false;
  }
}

}  // namespace

WindowHost::WindowHost() : state_(std::make_unique<State>()) {}

WindowHost::~WindowHost() {
  State& s = *state_;
  // Everything that belongs to the window library goes before the library is shut down.
  s.speaker.Close();
  s.key_list.Release();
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
  if (!driver_chosen) {
    const char* x11_display = SDL_getenv("DISPLAY");
    const char* wayland_display = SDL_getenv("WAYLAND_DISPLAY");
    const bool has_x11 = x11_display != nullptr && *x11_display != '\0';
    const bool has_wayland = wayland_display != nullptr && *wayland_display != '\0';
    if (!has_x11 && !has_wayland) {
      error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return false;
    }
    if (!has_wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!has_x11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  s.video_ready = true;
  const std::string driver = SDL_GetCurrentVideoDriver();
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
  if (const std::optional<WindowSettings> kept = ReadSettingsFile(s.settings_path)) {
    size = WindowSize{std::min(kept->size.width, usable.width),
                      std::min(kept->size.height, usable.height)};
    s.scaling = kept->scaling;
  }
  s.window = SDL_CreateWindow("TINTO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                              size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SetWindowIcon(s.window);
  s.renderer = SDL_CreateRenderer(s.window, -1, 0);
  // A display without graphics acceleration still has the software renderer.
  if (s.renderer == nullptr) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (s.renderer == nullptr) {
    error = SDL_GetError();
    return false;
  }
  // Keys are taken by position; composed text would only add a second, layout-bound stream.
  SDL_StopTextInput();
  s.needs_redraw = true;
  s.Show();
  s.UpdateTitle();
  return true;
}

std::string WindowHost::Title() const {
  return state_->title;
}

int64_t WindowHost::NowMs() {
  return WallClockMs();
}

void WindowHost::Sleep(int64_t deadline_ms, Wake wake, bool /*input_found_empty*/) {
  State& s = *state_;
  if (s.window == nullptr) return;
  bool input = false;
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) input = s.HandleEvent(event) || input;
    s.UpdatePointer();
    const int64_t now_ms = NowMs();
    s.UpdateCursorBlink(now_ms);
    if (input && wake == Wake::kOnInput) return;
    const int64_t left_ms = MillisecondsUntil(now_ms, deadline_ms);
    if (left_ms <= 0) return;
    // Waiting on the event queue, not polling it: an idle program costs nothing. In the text
    // mode the wait also ends when the cursor's blink turns.
    int64_t timeout_ms = std::min<int64_t>(left_ms, kLongestWaitMs);
    if (s.text_cursor_possible) {
      timeout_ms = std::min(timeout_ms, kCursorBlinkHalfMs - now_ms % kCursorBlinkHalfMs);
    }
    if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout_ms)) != 0) {
      input = s.HandleEvent(event) || input;
    }
  }
}

void WindowHost::Pump() {
  State& s = *state_;
  if (s.window == nullptr) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) s.HandleEvent(event);
  s.UpdatePointer();
}

void WindowHost::Present() {
  State& s = *state_;
  if (s.window == nullptr) return;
  // The machine calls this only when the adapter's picture or palette changed (it takes the
  // adapter's change flag itself), so every call is a new picture to show.
  s.Render();
  s.UpdatePointer();
}

void WindowHost::PlayTone(double frequency_hz, double seconds) {
  state_->speaker.Play(frequency_hz, seconds);
}

void WindowHost::StopTone() {
  state_->speaker.Stop();
}

// Draws the adapter's picture afresh, with the program's pointer over a copy of it.
void WindowHost::State::Render() {
  MouseDriver& mouse = Pc().mouse();
  const DisplayAdapter& adapter = Pc().adapter();
  adapter.RenderFrame(frame);
  // The hardware cursor is not part of the adapter's picture: it blinks on the way out.
  text_cursor_possible = !adapter.graphics() && adapter.CursorShape().has_value();
  cursor_drawn = text_cursor_possible && CursorBlinkOn(WallClockMs());
  if (cursor_drawn) adapter.DrawTextCursor(frame);
  pointer_visible = mouse.PointerVisible();
  if (pointer_visible) mouse.OverlayPointer(frame);
  pointer_moved = false;
  have_frame = true;

  if (texture == nullptr || texture_width != frame.width || texture_height != frame.height) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                frame.width, frame.height);
    texture_width = frame.width;
    texture_height = frame.height;
    if (texture != nullptr) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  }
  if (texture != nullptr) {
    const std::vector<uint8_t> rgb = FrameToRgb8(frame);
    SDL_UpdateTexture(texture, nullptr, rgb.data(), frame.width * 3);
  }
  needs_redraw = true;
  Show();
}

void WindowHost::State::Show() {
  if (!needs_redraw) return;
  needs_redraw = false;
  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(window, &window_width, &window_height);
  if (window_width > 0 && window_height > 0 && output_width > 0 && output_height > 0) {
    pixels_per_point_x = static_cast<double>(output_width) / window_width;
    pixels_per_point_y = static_cast<double>(output_height) / window_height;
  }
  picture = PlacePicture(scaling, output_width, output_height, frame.width, frame.height,
                         frame.pixel_aspect);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (texture != nullptr && have_frame) {
    const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
    SDL_RenderCopy(renderer, texture, nullptr, &target);
  }
  if (list_shown) DrawHostKeyList();
  SDL_RenderPresent(renderer);
  UpdateHostCursor();
}

// Follows the program's side of the pointer: where it put it, and whether it shows it.
void WindowHost::State::UpdatePointer() {
  MouseDriver& mouse = Pc().mouse();
  if (const auto warp = mouse.TakeWarp(); warp && have_frame) {
    // Only a pointer that is over our window is ours to move.
    if (SDL_GetMouseFocus() == window) {
      int x = 0;
      int y = 0;
      ScreenToWindow(picture, frame.width, frame.height, warp->first, warp->second, x, y);
      mouse_window_x = x;
      mouse_window_y = y;
      // The picture is placed in window pixels; the host pointer moves in window points.
      x = static_cast<int>(std::floor(x / pixels_per_point_x));
      y = static_cast<int>(std::floor(y / pixels_per_point_y));
      SDL_WarpMouseInWindow(window, x, y);
      warp_echo.emplace(x, y);
    }
    pointer_moved = true;
  }
  const bool visible = mouse.PointerVisible();
  if (visible != pointer_visible || (visible && pointer_moved)) {
    Render();
  } else {
    pointer_moved = false;
    Show();
  }
  UpdateHostCursor();
  UpdateTitle();
}

void WindowHost::State::UpdateCursorBlink(int64_t now_ms) {
  if (text_cursor_possible && CursorBlinkOn(now_ms) != cursor_drawn) Render();
}

// The host's own cursor would hide the program's pointer or show beside it; over the picture it
// goes while the program shows its pointer.
void WindowHost::State::UpdateHostCursor() {
  const bool over_picture = mouse_in_window && mouse_window_x >= picture.x &&
                            mouse_window_x < picture.x + picture.width &&
                            mouse_window_y >= picture.y &&
                            mouse_window_y < picture.y + picture.height;
  const int wanted = pointer_visible && over_picture ? SDL_DISABLE : SDL_ENABLE;
  if (SDL_ShowCursor(SDL_QUERY) != wanted) SDL_ShowCursor(wanted);
}

// `point_x` and `point_y` are window points, as mouse events report them.
void WindowHost::State::MoveProgramPointer(int point_x, int point_y) {
  const int window_x = static_cast<int>(std::floor((point_x + 0.5) * pixels_per_point_x));
  const int window_y = static_cast<int>(std::floor((point_y + 0.5) * pixels_per_point_y));
  mouse_window_x = window_x;
  mouse_window_y = window_y;
  mouse_in_window = true;
  if (!have_frame) return;
  const ScreenPixel pixel = WindowToScreen(picture, frame.width, frame.height, window_x, window_y);
  Pc().mouse().HostMoveTo(pixel.x, pixel.y);
  pointer_moved = true;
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
          // Modifiers pressed while another window had the focus are held now.
          keyboard.SetHeldModifiers(KeyModsFromSdl(static_cast<uint16_t>(SDL_GetModState())));
          return false;
        case SDL_WINDOWEVENT_ENTER:
          mouse_in_window = true;
          return false;
        case SDL_WINDOWEVENT_LEAVE:
          mouse_in_window = false;
          UpdateHostCursor();
          return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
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
      if (action == WindowKeyAction::kIgnore) return false;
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
      // A held key repeats as on the PC: every repeat is one more press.
      keyboard.SetHeldModifiers(KeyModsFromSdl(mods));
      keyboard.Press(PcKeyFromScancode(scancode), KeyModsFromSdl(mods));
      return true;
    }
    case SDL_KEYUP:
      // The event carries the modifiers as they are after this key went up.
      keyboard.SetHeldModifiers(KeyModsFromSdl(event.key.keysym.mod));
      return false;
    case SDL_MOUSEMOTION:
      if (warp_echo && warp_echo->first == event.motion.x && warp_echo->second == event.motion.y) {
        warp_echo.reset();
        return false;
      }
      warp_echo.reset();
      MoveProgramPointer(event.motion.x, event.motion.y);
      return true;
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
      MoveProgramPointer(event.button.x, event.button.y);
      SetButton(*button, event.type == SDL_MOUSEBUTTONDOWN ? ButtonState::kDown : ButtonState::kUp);
      return true;
    }
    case SDL_RENDER_DEVICE_RESET:
      // The graphics device was lost with every texture on it; the picture is built anew.
      if (texture != nullptr) SDL_DestroyTexture(texture);
      texture = nullptr;
      key_list.Release();
      if (have_frame) Render();
      return false;
    case SDL_RENDER_TARGETS_RESET:
      if (have_frame) Render();
      return false;
    default:
      return false;
  }
}

}  // namespace platform
