#include "platform/hosts/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/hosts/export/colour_text.h"
#include "platform/hosts/export/export_files.h"
#include "platform/hosts/export/palette_files.h"
#include "platform/hosts/export/screenshot_png.h"
#include "platform/machine/frame.h"
#include "platform/machine/machine.h"
#include "platform/machine/picture_composer.h"

// The page's side, in the page's script (index.html): Module.tintoPage draws, shows the status
// line and the host-key list, copies, downloads and plays tones. These are the host's only ways
// to reach it.

// Milliseconds since local midnight.
EM_JS(double, PageLocalMsSinceMidnight, (), {
  const now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
         now.getMilliseconds();
});

// Gives the browser its turn until `timeout_ms` passed or input arrived (WakeProgram): the
// program's code below this wait is suspended and resumed, and nothing runs in between. The
// formatter takes JavaScript for C++ and would break it.
// clang-format off
EM_ASYNC_JS(void, PageWait, (int timeout_ms), {
  await new Promise(function(resolve) {
    const timer = setTimeout(function() {
      Module.tintoWake = null;
      resolve();
    }, timeout_ms);
    Module.tintoWake = function() {
      clearTimeout(timer);
      Module.tintoWake = null;
      resolve();
    };
  });
});
// clang-format on

EM_JS(void, WakeProgram, (), {
  if (Module.tintoWake) Module.tintoWake();
});

EM_JS(void, PageDraw, (const uint8_t* rgba, int width, int height, int x, int y, int w, int h),
      { Module.tintoPage.draw(HEAPU8.buffer, rgba, width, height, x, y, w, h); });

EM_JS(void, PageStatus, (const char* screen, int scroll_lock, int insert, const char* format), {
  Module.tintoPage.status(UTF8ToString(screen), scroll_lock != 0, insert != 0,
                          UTF8ToString(format));
});

EM_JS(void, PageSay, (const char* text), { Module.tintoPage.say(UTF8ToString(text)); });

EM_JS(void, PagePointerShown, (int shown), { Module.tintoPage.pointerShown(shown != 0); });

EM_JS(void, PageToggleFullscreen, (), { Module.tintoPage.toggleFullscreen(); });

EM_JS(int, PageToggleScaling, (), { return Module.tintoPage.toggleScaling() ? 1 : 0; });

EM_JS(int, PageToggleKeyList, (int hide_only),
      { return Module.tintoPage.toggleKeyList(hide_only != 0) ? 1 : 0; });

EM_JS(void, PageCopy, (const char* text, const char* message),
      { Module.tintoPage.copy(UTF8ToString(text), UTF8ToString(message)); });

EM_JS(void, PageDownload, (const char* path), {
  const name = UTF8ToString(path);
  Module.tintoPage.download(name.substring(name.lastIndexOf("/") + 1), FS.readFile(name));
});

EM_JS(void, PageTone, (double frequency_hz, double seconds),
      { Module.tintoPage.tone(frequency_hz, seconds); });

EM_JS(void, PageStopTone, (), { Module.tintoPage.stopTone(); });

EM_JS(void, PageEnded, (int status), { Module.tintoPage.ended(status); });

namespace platform {

namespace {

// The canvas the page draws the picture into.
constexpr const char* kCanvas = "#screen";
// Where saved files are made before they are handed to the browser as downloads. They stay
// there, emptied, so that the next save of the same kind is numbered as in the window.
constexpr const char* kSaveFolder = "/saved";

// The longest single wait: the clock is looked at again after it, so a clock that was set
// meanwhile cannot stretch a sleep for long.
constexpr int kLongestWaitMs = 1000;

// The hardware text cursor is on for 16 frames and off for 16 at 70 frames a second.
constexpr int64_t kCursorBlinkHalfMs = 229;

// RGBA bytes as the canvas takes them, read as 32-bit words on the little-endian wasm machine.
constexpr PixelFormat32 kCanvasFormat{0, 8, 16, 0xFF000000u};

bool CursorBlinkOn(int64_t now_ms) {
  return (now_ms / kCursorBlinkHalfMs) % 2 == 0;
}

KeyMods ModsOf(const EmscriptenKeyboardEvent& event) {
  KeyMods mods;
  mods.shift = event.shiftKey != 0;
  mods.ctrl = event.ctrlKey != 0;
  mods.alt = event.altKey != 0;
  return mods;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

struct WebHost::State {
  bool open = false;
  // The picture shown: the program's frame with the pointer and the cursor over it, and its
  // colours as the canvas's RGBA pixels, kept whole so that the page can take any rectangle.
  PictureComposer composer;
  Palette32 palette32{};
  std::vector<uint32_t> rgba;
  bool have_frame = false;
  bool cursor_drawn = false;
  bool text_cursor_possible = false;
  bool pointer_shown = false;
  // Input arrived since the program last went to sleep.
  bool input_arrived = false;
  bool left_down = false;
  bool right_down = false;
  // Left-button changes of touches, handed over one at each wait that follows an empty look
  // for input.
  std::deque<ButtonState> deferred_buttons;
  bool key_list_shown = false;
  CopyFormat copy_format = CopyFormat::kHashHex;
  // What the status line was last made from.
  struct StatusInputs {
    int mode = -1;
    bool scroll_lock = false;
    bool insert = false;
    CopyFormat copy_format = CopyFormat::kHashHex;
    bool operator==(const StatusInputs&) const = default;
  };
  std::optional<StatusInputs> status_inputs;

  void Refresh();
  void UpdateStatus();
  void NoteInput();
  void MoveProgramPointer(double css_x, double css_y);
  void SetButton(MouseButton button, ButtonState state);
  void RunCommand(WebCommand command);
  void CopyColour();
  void SavePalette();
  void SaveScreenshot();
  void Download(const std::vector<std::string>& paths);
};

namespace {

WebHost::State* g_state = nullptr;

EM_BOOL OnKeyDown(int /*type*/, const EmscriptenKeyboardEvent* event, void* /*data*/) {
  WebHost::State& s = *g_state;
  const KeyMods mods = ModsOf(*event);
  if (const std::optional<WebCommand> command = HostCommandForKey(event->code, mods)) {
    // A held host key does its work once.
    if (event->repeat == 0) s.RunCommand(*command);
    return EM_TRUE;
  }
  // The browser keeps these for itself: its own full screen and its developer tools.
  const std::string_view code = event->code;
  if (code == "F11" || code == "F12") return EM_FALSE;
  const std::optional<PcKeyPress> press = KeyPressFor(code, event->key, mods);
  if (!press) return EM_FALSE;
  KeyboardBios& keyboard = Pc().keyboard();
  // The list of host keys is out of the way as soon as the user turns to the program.
  if (s.key_list_shown && !IsModifierKey(press->key)) {
    s.key_list_shown = PageToggleKeyList(1) != 0;
  }
  keyboard.SetHeldModifiers(mods);
  keyboard.Press(press->key, press->mods);
  s.NoteInput();
  return EM_TRUE;
}

EM_BOOL OnKeyUp(int /*type*/, const EmscriptenKeyboardEvent* event, void* /*data*/) {
  Pc().keyboard().SetHeldModifiers(ModsOf(*event));
  return PcKeyFromCode(event->code) != PcKey::kNone ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnBlur(int /*type*/, const EmscriptenFocusEvent* /*event*/, void* /*data*/) {
  // Keys and buttons let go while another window has the focus never come back up here, so
  // everything is released now rather than left stuck.
  WebHost::State& s = *g_state;
  Pc().keyboard().ReleaseAll();
  if (s.left_down) s.SetButton(MouseButton::kLeft, ButtonState::kUp);
  if (s.right_down) s.SetButton(MouseButton::kRight, ButtonState::kUp);
  s.NoteInput();
  return EM_FALSE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* /*data*/) {
  WebHost::State& s = *g_state;
  // Releases are taken from the whole page, so that a button let go beside the picture does not
  // stay down; their places are the page's, not the canvas's, and leave the pointer where the
  // last move over the canvas put it.
  if (type != EMSCRIPTEN_EVENT_MOUSEUP) {
    s.MoveProgramPointer(static_cast<double>(event->targetX), static_cast<double>(event->targetY));
  }
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP) {
    const ButtonState state =
        type == EMSCRIPTEN_EVENT_MOUSEDOWN ? ButtonState::kDown : ButtonState::kUp;
    // The PC mouse has two buttons; the middle one is the page's, for copying the colour it is
    // clicked on.
    if (event->button == 0) s.SetButton(MouseButton::kLeft, state);
    if (event->button == 2) s.SetButton(MouseButton::kRight, state);
    if (event->button == 1 && state == ButtonState::kDown) s.CopyColour();
  }
  s.NoteInput();
  return type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EM_FALSE : EM_TRUE;
}

// A touch is the left button: down where the finger lands, following it, up where it leaves.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* /*data*/) {
  WebHost::State& s = *g_state;
  if (event->numTouches < 1) return EM_FALSE;
  const EmscriptenTouchPoint& touch = event->touches[0];
  s.MoveProgramPointer(static_cast<double>(touch.targetX), static_cast<double>(touch.targetY));
  // A finger lands where the pointer was not, and the program takes a press that comes with a
  // move as belonging to the old place: the button goes down only once the program has seen
  // the move, and up after it has seen the press (see Sleep).
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) s.deferred_buttons.push_back(ButtonState::kDown);
  if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
    s.deferred_buttons.push_back(ButtonState::kUp);
  }
  s.NoteInput();
  // Taken, so that the browser neither scrolls nor makes mouse events of it as well.
  return EM_TRUE;
}

}  // namespace

WebHost::WebHost() : state_(std::make_unique<State>()) {}

WebHost::~WebHost() {
  if (g_state == state_.get()) g_state = nullptr;
}

void WebHost::Open() {
  State& s = *state_;
  g_state = &s;
  s.open = true;
  mkdir(kSaveFolder, 0755);
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, EM_TRUE, OnKeyDown);
  emscripten_set_keyup_callback(window, nullptr, EM_TRUE, OnKeyUp);
  emscripten_set_blur_callback(window, nullptr, EM_TRUE, OnBlur);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
  // Buttons let go outside the canvas still count.
  emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
  s.UpdateStatus();
}

void WebHost::Close(int exit_status) {
  State& s = *state_;
  if (!s.open) return;
  s.open = false;
  emscripten_html5_remove_all_event_listeners();
  StopTone();
  PageEnded(exit_status);
}

void WebHost::RunCommand(WebCommand command) {
  state_->RunCommand(command);
}

int64_t WebHost::NowMs() {
  return static_cast<int64_t>(PageLocalMsSinceMidnight()) % kMillisecondsPerDay;
}

void WebHost::Sleep(int64_t deadline_ms, Wake wake, bool input_found_empty) {
  State& s = *state_;
  s.input_arrived = false;
  // A touch's button changes wait until the program has looked for input and found none: by
  // then it has taken the move that came before them, and each change gets a look of its own.
  if (input_found_empty && !s.deferred_buttons.empty()) {
    s.SetButton(MouseButton::kLeft, s.deferred_buttons.front());
    s.deferred_buttons.pop_front();
    s.input_arrived = true;
  }
  for (;;) {
    // Whatever the input changed (the pointer, the toggles) is shown before the program
    // carries on or the page waits again.
    s.Refresh();
    s.UpdateStatus();
    if (s.input_arrived && wake == Wake::kOnInput) return;
    const int64_t now_ms = NowMs();
    const int64_t left_ms = MillisecondsUntil(now_ms, deadline_ms);
    if (left_ms <= 0) return;
    // In the text mode the wait also ends when the cursor's blink turns; otherwise only the
    // deadline or input ends it, and the page uses nothing meanwhile.
    int64_t timeout_ms = std::min<int64_t>(left_ms, kLongestWaitMs);
    if (s.text_cursor_possible) {
      timeout_ms = std::min(timeout_ms, kCursorBlinkHalfMs - now_ms % kCursorBlinkHalfMs);
    }
    PageWait(static_cast<int>(timeout_ms));
  }
}

void WebHost::Pump() {
  // Input arrives only while the program waits, when the browser has its turn; the program
  // polls in between without a sleep and finds what came in at the last one. The pointer may
  // only be moved by the user here: a page cannot move the browser's pointer.
  Pc().mouse().TakeWarp();
}

void WebHost::Present(const Frame& frame, const PixelRect& changed) {
  State& s = *state_;
  s.composer.TakeFrame(frame, changed);
  s.have_frame = true;
  const DisplayAdapter& adapter = Pc().adapter();
  // The hardware cursor is not part of the adapter's picture: it blinks on the way out.
  s.text_cursor_possible = !adapter.graphics() && adapter.CursorShape().has_value();
  s.Refresh();
}

void WebHost::PlayTone(double frequency_hz, double seconds) {
  PageTone(frequency_hz, seconds);
}

void WebHost::StopTone() {
  PageStopTone();
}

// Brings the picture up to date (the program's changes, the pointer, the blink) and hands the
// page only the rectangles that changed.
void WebHost::State::Refresh() {
  if (!have_frame) return;
  Pc().mouse().TakeWarp();
  cursor_drawn = text_cursor_possible && CursorBlinkOn(PageLocalMsSinceMidnight());
  const RectList& changed = composer.Compose(Pc().adapter(), Pc().mouse(), cursor_drawn);
  const bool pointer_now = Pc().mouse().PointerVisible();
  if (pointer_now != pointer_shown) {
    pointer_shown = pointer_now;
    PagePointerShown(pointer_shown ? 1 : 0);
  }
  if (changed.empty()) return;
  const Frame& picture = composer.picture();
  const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height;
  const bool whole = changed.size() == 1 && *changed.begin() == picture.whole();
  // A new palette or a new screen comes as a whole picture; its colours are made ready once.
  if (whole || rgba.size() != size) MakePalette32(picture, kCanvasFormat, palette32);
  rgba.resize(size);
  const std::size_t pitch_bytes = static_cast<std::size_t>(picture.width) * 4;
  for (const PixelRect& rect : changed) {
    uint32_t* target = rgba.data() + static_cast<std::size_t>(rect.y) * picture.width + rect.x;
    ConvertRect32(picture, palette32, rect, target, pitch_bytes);
    PageDraw(reinterpret_cast<const uint8_t*>(rgba.data()), picture.width, picture.height, rect.x,
             rect.y, rect.width, rect.height);
  }
}

// The status line is made again only when what it tells changed, not on every wait.
void WebHost::State::UpdateStatus() {
  const KeyToggles& toggles = Pc().keyboard().toggles();
  const StatusInputs inputs{static_cast<int>(Pc().adapter().mode().mode), toggles.scroll_lock,
                            toggles.insert, copy_format};
  if (status_inputs == inputs) return;
  status_inputs = inputs;
  PageStatus(ScreenDisplayName(Pc().adapter().mode()).c_str(), inputs.scroll_lock ? 1 : 0,
             inputs.insert ? 1 : 0, CopyFormatLabel(copy_format).c_str());
}

void WebHost::State::NoteInput() {
  input_arrived = true;
  WakeProgram();
}

// `css_x` and `css_y` are CSS pixels from the canvas's top left corner, as events report them;
// the canvas is shown at any size, so they are scaled by the size it has on the page.
void WebHost::State::MoveProgramPointer(double css_x, double css_y) {
  if (!have_frame) return;
  double css_width = 0;
  double css_height = 0;
  emscripten_get_element_css_size(kCanvas, &css_width, &css_height);
  if (css_width <= 0 || css_height <= 0) return;
  const Frame& picture = composer.picture();
  // The centre of the CSS pixel decides, as a scaler's pixel centre does in the window.
  const double x = std::floor((css_x + 0.5) * picture.width / css_width);
  const double y = std::floor((css_y + 0.5) * picture.height / css_height);
  Pc().mouse().HostMoveTo(std::clamp(x, 0.0, picture.width - 1.0),
                          std::clamp(y, 0.0, picture.height - 1.0));
}

void WebHost::State::SetButton(MouseButton button, ButtonState state) {
  bool& down = button == MouseButton::kLeft ? left_down : right_down;
  const bool now_down = state == ButtonState::kDown;
  if (down == now_down) return;
  down = now_down;
  Pc().mouse().HostButton(button, state);
}

void WebHost::State::RunCommand(WebCommand command) {
  switch (command) {
    case WebCommand::kToggleFullscreen:
      PageToggleFullscreen();
      break;
    case WebCommand::kCopyColour:
      CopyColour();
      break;
    case WebCommand::kNextCopyFormat:
      copy_format = NextCopyFormat(copy_format);
      PageSay(("copy format " + CopyFormatLabel(copy_format)).c_str());
      break;
    case WebCommand::kSavePalette:
      SavePalette();
      break;
    case WebCommand::kSaveScreenshot:
      SaveScreenshot();
      break;
    case WebCommand::kToggleScaling:
      PageSay(PageToggleScaling() != 0 ? "integer scaling" : "scaled to fit");
      break;
    case WebCommand::kToggleHostKeyList:
      key_list_shown = PageToggleKeyList(0) != 0;
      break;
    case WebCommand::kToggleScrollLock: {
      KeyboardBios& keyboard = Pc().keyboard();
      keyboard.SetToggle(Toggle::kScrollLock,
                         keyboard.toggles().scroll_lock ? ToggleState::kOff : ToggleState::kOn);
      NoteInput();
      break;
    }
  }
  UpdateStatus();
}

void WebHost::State::CopyColour() {
  const auto [screen_x, screen_y] = Pc().mouse().PointerScreenPosition();
  const std::optional<PointedColour> colour =
      ColourAt(Pc().adapter(), static_cast<int>(std::floor(screen_x)),
               static_cast<int>(std::floor(screen_y)));
  if (!colour) {
    PageSay("no colour under the pointer");
    return;
  }
  const std::string text = ColourText(*colour, copy_format);
  const std::string message =
      "copied " + text + " (entry " + std::to_string(colour->attribute) + ")";
  PageCopy(text.c_str(), message.c_str());
}

void WebHost::State::SavePalette() {
  std::vector<std::string> paths;
  std::string error;
  if (ExportPalette(SnapshotPalette(Pc().adapter()), kSaveFolder, paths, error)) {
    Download(paths);
  } else {
    PageSay(("not saved: " + error).c_str());
  }
}

void WebHost::State::SaveScreenshot() {
  // The program's picture as it drew it: no pointer, no blinking cursor.
  Frame screen;
  Pc().adapter().RenderFrame(screen);
  std::vector<std::string> paths;
  std::string error;
  if (ExportScreenshot(screen, ScreenFileTag(Pc().adapter().mode()), kSaveFolder, paths, error)) {
    Download(paths);
  } else {
    PageSay(("not saved: " + error).c_str());
  }
}

// Hands the files to the browser as downloads, then empties them: only their names are kept,
// for the numbering of the next save.
void WebHost::State::Download(const std::vector<std::string>& paths) {
  std::string message = "saved";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    PageDownload(paths[i].c_str());
    truncate(paths[i].c_str(), 0);
    message += (i == 0 ? " " : ", ") + BaseName(paths[i]);
  }
  PageSay(message.c_str());
}

}  // namespace platform

// The page's buttons: a command by its number (WebCommand).
extern "C" EMSCRIPTEN_KEEPALIVE void tinto_web_command(int number) {
  if (platform::g_state == nullptr) return;
  if (const std::optional<platform::WebCommand> command = platform::WebCommandFromNumber(number)) {
    platform::g_state->RunCommand(*command);
  }
}
