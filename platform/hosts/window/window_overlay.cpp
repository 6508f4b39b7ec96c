#include "platform/hosts/window/window_overlay.h"

#include <algorithm>
#include <clocale>
#include <cstdint>

#include "platform/hosts/export/export_files.h"
#include "platform/hosts/window/window_options.h"
#include "platform/hosts/window/window_state.h"
#include "platform/machine/machine.h"
#include "platform/machine/rom_font.h"
#include "platform/runtime/cp866.h"

namespace platform {

namespace {

// How long a message about a host command stays in the title.
constexpr uint64_t kMessageMs = 5000;
// How long a change is shown over the picture in full screen.
constexpr uint64_t kNoticeMs = 3000;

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

}  // namespace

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

TextPanel::~TextPanel() {
  Release();
}

void TextPanel::Release() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  lines_.clear();
}

void TextPanel::Draw(SDL_Renderer* renderer, const std::vector<std::string>& lines,
                     PanelPlace place) {
  if (texture_ == nullptr || lines != lines_) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    const ListImage image = DrawList(lines);
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                 image.width, image.height);
    if (texture_ == nullptr) return;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_UpdateTexture(texture_, nullptr, image.rgba.data(), image.width * 4);
    width_ = image.width;
    height_ = image.height;
    lines_ = lines;
  }
  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
  const int scale =
      std::clamp(std::min(output_width * 9 / 10 / width_, output_height * 9 / 10 / height_), 1,
                 kLargestListScale);
  const int top = place == PanelPlace::kMiddle
                      ? (output_height - height_ * scale) / 2
                      : output_height - height_ * scale - output_height / 20;
  const SDL_Rect target{(output_width - width_ * scale) / 2, top, width_ * scale, height_ * scale};
  SDL_RenderCopy(renderer, texture_, nullptr, &target);
}

// Messages in the title are kept short, so that a narrow window's title still shows them;
// `in_full` says the same with every detail (names, folders, reasons), for the overlay.
void WindowHost::State::Say(const std::string& text, const std::string& in_full) {
  message = text;
  message_full = in_full.empty() ? text : in_full;
  message_until_ms = SDL_GetTicks64() + kMessageMs;
}

// Sets the title when what it tells has changed; the window manager is not troubled otherwise.
void WindowHost::State::UpdateTitle() {
  if (window == nullptr) return;
  if (!message.empty() && SDL_GetTicks64() >= message_until_ms) {
    message.clear();
    message_full.clear();
  }
  const KeyToggles& toggles = Pc().keyboard().toggles();
  TitleState state;
  const DisplayAdapter& adapter = Pc().adapter();
  state.screen =
      adapter.screen_name().empty() ? ScreenDisplayName(adapter.mode()) : adapter.screen_name();
  state.scroll_lock = toggles.scroll_lock;
  state.insert = toggles.insert;
  state.copy_format = copy_format;
  state.message = message;
  std::string wanted = WindowTitle(state);
  std::string shown_toggles = state.scroll_lock ? "\xD0\xA0\xD0\xA3\xD0\xA1" : "LAT";  // РУС
  shown_toggles += state.insert ? " INS" : " OVR";
  shown_toggles += "   copy " + CopyFormatLabel(copy_format);
  UpdateNotice(shown_toggles);
  if (wanted == title) return;
  title = std::move(wanted);
  SetTitleUtf8(window, title);
}

// The list of host keys over the middle of the picture; never part of the picture itself.
void WindowHost::State::DrawHostKeyList(SDL_Renderer* target) {
  key_list.Draw(target, HostKeyList(copy_format, scaling));
}

// Whatever the host shows over the picture: the key list and, in full screen, the notice.
void WindowHost::State::DrawOverlays(SDL_Renderer* target) {
  if (list_shown) DrawHostKeyList(target);
  if (!notice_lines.empty()) notice_panel.Draw(target, notice_lines, PanelPlace::kBottom);
}

// Shows what the title would tell, when it changed, over the picture while the window is in
// full screen. `toggles` is the title's toggles and format (UTF-8). A message that merely ran
// out is no news.
void WindowHost::State::UpdateNotice(const std::string& toggles) {
  const bool toggles_changed = toggles != notice_toggles;
  const bool message_changed = message_full != notice_message && !message_full.empty();
  notice_toggles = toggles;
  notice_message = message_full;
  if (!fullscreen || (!toggles_changed && !message_changed)) return;
  notice_lines = {Cp866FromUtf8(toggles)};
  if (message_changed) notice_lines.push_back(Cp866FromUtf8(message_full));
  notice_until_ms = SDL_GetTicks64() + kNoticeMs;
  needs_redraw = true;
}

void WindowHost::State::EndNoticeIfDue() {
  if (notice_lines.empty()) return;
  if (fullscreen && SDL_GetTicks64() < notice_until_ms) return;
  notice_lines.clear();
  needs_redraw = true;
}

}  // namespace platform
