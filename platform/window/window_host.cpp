#include "platform/window/window_host.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/export/colour_text.h"
#include "platform/export/export_files.h"
#include "platform/export/palette_files.h"
#include "platform/export/screenshot_png.h"
#include "platform/frame.h"
#include "platform/machine.h"
#include "platform/rom_font.h"
#include "platform/window/clipboard.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/window_options.h"

namespace platform {

PictureRect FitPicture(int window_width, int window_height, int frame_width, int frame_height,
                       double pixel_aspect) {
  if (window_width <= 0 || window_height <= 0 || frame_width <= 0 || frame_height <= 0 ||
      !(pixel_aspect > 0)) {
    return PictureRect{};
  }
  const double shown_height = frame_height * pixel_aspect;
  const double scale =
      std::min(window_width / static_cast<double>(frame_width), window_height / shown_height);
  PictureRect rect;
  rect.width = std::clamp(static_cast<int>(std::lround(frame_width * scale)), 1, window_width);
  rect.height = std::clamp(static_cast<int>(std::lround(shown_height * scale)), 1, window_height);
  rect.x = (window_width - rect.width) / 2;
  rect.y = (window_height - rect.height) / 2;
  return rect;
}

ScreenPixel WindowToScreen(const PictureRect& picture, int frame_width, int frame_height,
                           int window_x, int window_y) {
  if (picture.width <= 0 || picture.height <= 0 || frame_width <= 0 || frame_height <= 0) {
    return ScreenPixel{};
  }
  // The centre of the window pixel decides which screen pixel it shows, as the scaler does.
  const double x = (window_x - picture.x + 0.5) * frame_width / picture.width;
  const double y = (window_y - picture.y + 0.5) * frame_height / picture.height;
  return ScreenPixel{std::clamp(static_cast<int>(std::floor(x)), 0, frame_width - 1),
                     std::clamp(static_cast<int>(std::floor(y)), 0, frame_height - 1)};
}

void ScreenToWindow(const PictureRect& picture, int frame_width, int frame_height, double screen_x,
                    double screen_y, int& window_x, int& window_y) {
  if (frame_width <= 0 || frame_height <= 0) {
    window_x = picture.x;
    window_y = picture.y;
    return;
  }
  window_x =
      picture.x + static_cast<int>(std::floor((screen_x + 0.5) * picture.width / frame_width));
  window_y =
      picture.y + static_cast<int>(std::floor((screen_y + 0.5) * picture.height / frame_height));
}

namespace {

constexpr int kAudioRate = 44100;
constexpr int16_t kToneAmplitude = 4000;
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

// How long a message about a host command stays in the title.
constexpr uint64_t kMessageMs = 5000;

// The host-key list: the adapter's own 8x16 font, light on a dark, slightly see-through panel.
constexpr int kListPadding = 8;
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
constexpr int kLargestListScale = 3;

struct ListImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // four bytes a pixel: red, green, blue, opacity
};

ListImage DrawList(const std::vector<std::string>& lines) {
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  ListImage image;
  image.width = static_cast<int>(longest) * kGlyphWidth + 2 * kListPadding;
  image.height = static_cast<int>(lines.size()) * kGlyphHeight + 2 * kListPadding;
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  auto put = [&image](int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* pixel = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
    pixel[3] = a;
  };
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const bool edge = x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1;
      if (edge) {
        put(x, y, 200, 200, 200, 255);
      } else {
        put(x, y, 16, 16, 32, 224);
      }
    }
  }
  for (std::size_t row = 0; row < lines.size(); ++row) {
    for (std::size_t column = 0; column < lines[row].size(); ++column) {
      const auto code = static_cast<uint8_t>(lines[row][column]);
      const uint8_t* glyph = &kRomFont8x16[static_cast<std::size_t>(code) * kGlyphHeight];
      for (int line = 0; line < kGlyphHeight; ++line) {
        for (int bit = 0; bit < kGlyphWidth; ++bit) {
          if ((glyph[line] & (0x80 >> bit)) == 0) continue;
          put(kListPadding + static_cast<int>(column) * kGlyphWidth + bit,
              kListPadding + static_cast<int>(row) * kGlyphHeight + line, 255, 255, 255, 255);
        }
      }
    }
  }
  return image;
}

// Sets a UTF-8 window title. On X the window library converts the title through the C library's
// character type, which in the plain C locale (no LANG set, as under many service managers and in
// test runs) cannot carry the dashes and Cyrillic letters: the window manager would keep showing
// the old title. So the character type is UTF-8 for the moment of the call and then put back.
// The program runs on this one thread, and the sound thread does not look at the locale.
void SetTitleUtf8(SDL_Window* window, const std::string& title) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  const bool switched = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  SDL_SetWindowTitle(window, title.c_str());
  if (switched) std::setlocale(LC_CTYPE, saved.c_str());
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

// The file name without its folder, for messages.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SavedMessage(const std::vector<std::string>& paths) {
  std::string message = "saved";
  for (std::size_t i = 0; i < paths.size(); ++i)
    message += (i == 0 ? " " : ", ") + BaseName(paths[i]);
  return message;
}

// Makes the folder and its parent if they are missing (only the user may look in them, as the
// desktop's rules ask of new configuration folders).
bool MakeFolders(const std::string& file_path, std::string& error) {
  const std::size_t slash = file_path.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;
  const std::string folder = file_path.substr(0, slash);
  const std::size_t parent_slash = folder.rfind('/');
  for (const std::string& dir :
       {parent_slash == std::string::npos || parent_slash == 0 ? std::string()
                                                               : folder.substr(0, parent_slash),
        folder}) {
    if (dir.empty()) continue;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
      error = dir + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// Replaces the settings file as a whole: written beside it under another name, then renamed
// over it, so that a failure half-way never leaves a damaged file behind.
bool WriteSettingsFile(const std::string& path, const std::string& text, std::string& error) {
  if (!MakeFolders(path, error)) return false;
  const std::string temporary = path + ".new-" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      error = temporary + ": cannot be written";
      unlink(temporary.c_str());
      return false;
    }
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    error = path + ": " + std::strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::optional<WindowSettings> ReadSettingsFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return ParseWindowSettings(text.str());
}

}  // namespace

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
  SDL_Texture* list_texture = nullptr;
  int list_width = 0;
  int list_height = 0;
  std::vector<std::string> list_lines;

  // Sound: opened on the first tone; a device that cannot be opened means silence for good.
  enum class Audio { kClosed, kOpen, kUnavailable };
  Audio audio = Audio::kClosed;
  SDL_AudioDeviceID audio_device = 0;
  int audio_rate = kAudioRate;
  // Shared with the audio thread; written only with the device locked.
  double tone_hz = 0;
  int64_t tone_samples_left = 0;
  double tone_phase = 0;  // audio thread only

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
  bool EnsureAudio();
  static void FillAudio(void* userdata, Uint8* stream, int length);
};

WindowHost::WindowHost() : state_(std::make_unique<State>()) {}

WindowHost::~WindowHost() {
  State& s = *state_;
  if (s.audio_device != 0) SDL_CloseAudioDevice(s.audio_device);
  if (s.list_texture != nullptr) SDL_DestroyTexture(s.list_texture);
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

void WindowHost::SetClipboard(Clipboard* clipboard) {
  State& s = *state_;
  s.clipboard = clipboard != nullptr ? clipboard : &s.desktop_clipboard;
}

void WindowHost::SetExportFolder(const std::string& folder) {
  state_->export_folder = folder;
}

void WindowHost::RunCommand(WindowKeyAction action) {
  State& s = *state_;
  if (s.window == nullptr) return;
  s.RunCommand(action);
  s.Show();
  s.UpdateTitle();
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
  State& s = *state_;
  if (!s.EnsureAudio()) return;
  // Outside the audible range the speaker would only click; such a tone is a rest.
  const bool audible = frequency_hz >= 20 && frequency_hz <= 20000;
  SDL_LockAudioDevice(s.audio_device);
  s.tone_hz = audible ? frequency_hz : 0;
  s.tone_samples_left = static_cast<int64_t>(std::max(0.0, seconds) * s.audio_rate);
  SDL_UnlockAudioDevice(s.audio_device);
  SDL_PauseAudioDevice(s.audio_device, 0);
}

void WindowHost::StopTone() {
  State& s = *state_;
  if (s.audio != State::Audio::kOpen) return;
  SDL_LockAudioDevice(s.audio_device);
  s.tone_samples_left = 0;
  SDL_UnlockAudioDevice(s.audio_device);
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

void WindowHost::State::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  needs_redraw = true;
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
      if (list_texture != nullptr) SDL_DestroyTexture(list_texture);
      list_texture = nullptr;
      list_lines.clear();
      if (have_frame) Render();
      return false;
    case SDL_RENDER_TARGETS_RESET:
      if (have_frame) Render();
      return false;
    default:
      return false;
  }
}

void WindowHost::State::RunCommand(WindowKeyAction action) {
  switch (action) {
    case WindowKeyAction::kToProgram:
    case WindowKeyAction::kIgnore:
      return;
    case WindowKeyAction::kToggleFullscreen:
      ToggleFullscreen();
      return;
    case WindowKeyAction::kCopyColour:
      CopyColour();
      return;
    case WindowKeyAction::kNextCopyFormat:
      copy_format = NextCopyFormat(copy_format);
      // The title shows the new format; the list, if it is up, says it too.
      Say("copy format " + CopyFormatLabel(copy_format));
      needs_redraw = needs_redraw || list_shown;
      return;
    case WindowKeyAction::kSavePalette:
      SavePalette();
      return;
    case WindowKeyAction::kSaveScreenshot:
      SaveScreenshot();
      return;
    case WindowKeyAction::kToggleScaling:
      scaling = scaling == Scaling::kFit ? Scaling::kInteger : Scaling::kFit;
      Say(scaling == Scaling::kInteger ? "integer scaling" : "scaled to fit");
      needs_redraw = true;
      return;
    case WindowKeyAction::kRememberWindowSize:
      RememberWindowSize();
      return;
    case WindowKeyAction::kForgetWindowSize:
      ForgetWindowSize();
      return;
    case WindowKeyAction::kToggleHostKeyList:
      list_shown = !list_shown;
      needs_redraw = true;
      return;
  }
}

void WindowHost::State::Say(const std::string& text) {
  message = text;
  message_until_ms = SDL_GetTicks64() + kMessageMs;
}

// Sets the title when what it tells has changed; the window manager is not troubled otherwise.
void WindowHost::State::UpdateTitle() {
  if (window == nullptr) return;
  if (!message.empty() && SDL_GetTicks64() >= message_until_ms) message.clear();
  const KeyToggles& toggles = Pc().keyboard().toggles();
  TitleState state;
  state.screen = ScreenDisplayName(Pc().adapter().mode());
  state.scroll_lock = toggles.scroll_lock;
  state.insert = toggles.insert;
  state.copy_format = copy_format;
  state.message = message;
  std::string wanted = WindowTitle(state);
  if (wanted == title) return;
  title = std::move(wanted);
  SetTitleUtf8(window, title);
}

// The list of host keys over the middle of the picture, in the largest whole size that leaves a
// margin; never part of the picture itself.
void WindowHost::State::DrawHostKeyList() {
  std::vector<std::string> lines = HostKeyList(copy_format, scaling);
  if (list_texture == nullptr || lines != list_lines) {
    if (list_texture != nullptr) SDL_DestroyTexture(list_texture);
    const ListImage image = DrawList(lines);
    list_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     image.width, image.height);
    if (list_texture == nullptr) return;
    SDL_SetTextureBlendMode(list_texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(list_texture, SDL_ScaleModeNearest);
    SDL_UpdateTexture(list_texture, nullptr, image.rgba.data(), image.width * 4);
    list_width = image.width;
    list_height = image.height;
    list_lines = std::move(lines);
  }
  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
  const int list_scale =
      std::clamp(std::min(output_width * 9 / 10 / list_width, output_height * 9 / 10 / list_height),
                 1, kLargestListScale);
  const SDL_Rect target{(output_width - list_width * list_scale) / 2,
                        (output_height - list_height * list_scale) / 2, list_width * list_scale,
                        list_height * list_scale};
  SDL_RenderCopy(renderer, list_texture, nullptr, &target);
}

void WindowHost::State::CopyColour() {
  const auto [screen_x, screen_y] = Pc().mouse().PointerScreenPosition();
  const std::optional<PointedColour> colour =
      ColourAt(Pc().adapter(), static_cast<int>(std::floor(screen_x)),
               static_cast<int>(std::floor(screen_y)));
  if (!colour) {
    Say("no colour under the pointer");
    return;
  }
  const std::string text = ColourText(*colour, copy_format);
  std::string error;
  if (!clipboard->SetText(text, error)) {
    Say("not copied: " + error);
    return;
  }
  Say("copied " + text + " (entry " + std::to_string(colour->attribute) + ")");
}

void WindowHost::State::SavePalette() {
  std::vector<std::string> paths;
  std::string error;
  if (ExportPalette(SnapshotPalette(Pc().adapter()), export_folder, paths, error)) {
    Say(SavedMessage(paths));
  } else {
    Say("not saved: " + error);
  }
}

void WindowHost::State::SaveScreenshot() {
  // The program's picture as it drew it: no pointer, no blinking cursor, no host-key list.
  Frame screen;
  Pc().adapter().RenderFrame(screen);
  std::vector<std::string> paths;
  std::string error;
  if (ExportScreenshot(screen, ScreenFileTag(Pc().adapter().mode()), export_folder, paths, error)) {
    Say(SavedMessage(paths));
  } else {
    Say("not saved: " + error);
  }
}

void WindowHost::State::RememberWindowSize() {
  if (settings_path.empty()) {
    Say("nowhere to keep the size: neither XDG_CONFIG_HOME nor HOME is set");
    return;
  }
  // A full-screen window's size is the display's, not one the user chose for the window.
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    Say("leave full screen (Alt+Enter) to keep a window size");
    return;
  }
  WindowSettings settings;
  SDL_GetWindowSize(window, &settings.size.width, &settings.size.height);
  settings.scaling = scaling;
  std::string error;
  if (!WriteSettingsFile(settings_path, FormatWindowSettings(settings), error)) {
    Say("size not kept: " + error);
    return;
  }
  Say("size " + std::to_string(settings.size.width) + "x" + std::to_string(settings.size.height) +
      " kept in " + settings_path);
}

void WindowHost::State::ForgetWindowSize() {
  if (settings_path.empty()) {
    Say("no window size was kept");
    return;
  }
  if (unlink(settings_path.c_str()) == 0) {
    Say("window size forgotten; the next start picks one");
    return;
  }
  const int unlink_errno = errno;
  if (unlink_errno == ENOENT) {
    Say("no window size was kept");
    return;
  }
  Say("cannot forget: " + settings_path + ": " + std::strerror(unlink_errno));
}

bool WindowHost::State::EnsureAudio() {
  if (audio == Audio::kOpen) return true;
  if (audio == Audio::kUnavailable) return false;
  audio = Audio::kUnavailable;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  wanted.callback = &State::FillAudio;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  audio_device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (audio_device == 0) return false;
  audio_rate = obtained.freq;
  audio = Audio::kOpen;
  return true;
}

// The PC speaker's square wave, on the audio thread.
void WindowHost::State::FillAudio(void* userdata, Uint8* stream, int length) {
  State& s = *static_cast<State*>(userdata);
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(int16_t));
  const double step = s.tone_hz / s.audio_rate;
  for (int i = 0; i < count; ++i) {
    if (s.tone_samples_left > 0) {
      --s.tone_samples_left;
      if (step > 0) {
        samples[i] = s.tone_phase < 0.5 ? kToneAmplitude : static_cast<int16_t>(-kToneAmplitude);
        s.tone_phase += step;
        if (s.tone_phase >= 1) s.tone_phase -= 1;
        continue;
      }
    }
    samples[i] = 0;
  }
}

}  // namespace platform
