// DrawVectorText: validates a call, works out the cell advance and the turned background frame,
// fills the frame, and walks the string glyph by glyph.
#include "grap/draw_vector_text.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "grap/builtin_glyphs.h"
#include "grap/stroke_glyphs.h"
#include "platform/machine/display.h"
#include "platform/runtime/errors.h"
#include "platform/machine/interrupts.h"
#include "platform/runtime/memory.h"

namespace grap {

namespace {

constexpr int64_t kNeededFarMemory = 16384;
constexpr int64_t kNeededStringSpace = 5120;
constexpr int kVideoBios = 0x10;
constexpr int kTextVideoMode = 3;
constexpr int kBuiltinCellWidth = 6;
constexpr int kBuiltinCellHeight = 8;
// The turtle takes a scale of 1..255 quarter pixels and a turn of -360..360 degrees. Calls
// beyond those (a scale above 63.75, an angle below -720) are refused with status 6, like the
// other unusable scales and angles, rather than clamped: a clamped call would draw text of a
// size or turn the caller did not ask for.
constexpr float kLargestScale = 63.75F;
constexpr int kSmallestTurn = -360;
constexpr int kLargestTurn = 360;
// Radians use this seven-decimal value of pi rather than the full-precision one: the frame
// corners and the advances of turned text are defined with it, down to the pixel.
constexpr double kPi = 3.1415926;

struct Point {
  float x = 0;
  float y = 0;
};

int CurrentVideoMode() {
  platform::Registers in;
  platform::Registers out;
  in.ax = platform::Hex(0x0F00);
  platform::CallInterrupt(kVideoBios, in, out);
  return platform::Low(out.ax);
}

// The frame edge behind the first glyph (P1, P2) for the turn A; the four ranges of A each lean
// the edge a different way so that it stays behind the text.
void BackCorners(int a, float x, float y, float s, float w, float h, float sn, float cs, Point& p1,
                 Point& p2) {
  if (a >= 315 || a <= 45) {
    p1 = {x - s * (w / 2 + h * sn / 2), y - s * (h / 2 - w * sn / 2)};
    p2 = {x - s * (w / 2 - h * sn / 2), y + s * (h / 2 + w * sn / 2)};
  } else if (a <= 135) {
    p1 = {x - s * (h / 2 + w * cs / 2), y + s * (w / 2 - h * cs / 2)};
    p2 = {x + s * (h / 2 - w * cs / 2), y + s * (w / 2 + h * cs / 2)};
  } else if (a <= 225) {
    p1 = {x + s * (w / 2 - h * sn / 2), y + s * (h / 2 + w * sn / 2)};
    p2 = {x + s * (w / 2 + h * sn / 2), y - s * (h / 2 - w * sn / 2)};
  } else {
    p1 = {x + s * (h / 2 - w * cs / 2), y - s * (w / 2 + h * cs / 2)};
    p2 = {x - s * (h / 2 + w * cs / 2), y - s * (w / 2 - h * cs / 2)};
  }
}

void DrawFrameOutline(const Point& p1, const Point& p2, const Point& p3, const Point& p4,
                      int colour) {
  platform::DrawLine(p1.x, p1.y, p2.x, p2.y, colour, platform::LineKind::kLine);
  platform::DrawLine(p1.x, p1.y, p3.x, p3.y, colour, platform::LineKind::kLine);
  platform::DrawLine(p2.x, p2.y, p4.x, p4.y, colour, platform::LineKind::kLine);
  platform::DrawLine(p3.x, p3.y, p4.x, p4.y, colour, platform::LineKind::kLine);
}

}  // namespace

void DrawVectorText(const std::string& font_file, const std::string& text, const float& x,
                    const float& y, const int16_t& colour, const int16_t& background,
                    const float& scale, const float& angle, int16_t& status) {
  status = 0;
  if (platform::FreeFarMemory() < kNeededFarMemory ||
      platform::FreeStringSpace() < kNeededStringSpace) {
    return;
  }
  Point pen{x, y};
  const auto n = static_cast<int64_t>(text.size());
  if (n == 0) {
    status = -1;
    return;
  }
  if (font_file.size() >= 128) {
    status = 2;
    return;
  }
  if (colour < 0 || colour > 15 || background > 15) {
    status = 5;
    return;
  }

  // A negative angle has one full turn added before the fraction is dropped. A number that is
  // not finite (as an angle, scale or position) cannot place anything and is refused with the
  // unusable angles and scales.
  const float turned = angle < 0 ? angle + 360.0F : angle;
  const bool finite =
      std::isfinite(angle) && std::isfinite(scale) && std::isfinite(x) && std::isfinite(y);
  const float floor_a = finite ? std::floor(turned) : 0.0F;
  const float quarters = 4.0F * scale;
  if (!finite || floor_a > kLargestTurn || floor_a < kSmallestTurn || scale <= 0 ||
      scale > kLargestScale || quarters != std::floor(quarters)) {
    status = 6;
    return;
  }
  const int a = static_cast<int>(floor_a);
  int w = kBuiltinCellWidth;
  int h = kBuiltinCellHeight;

  const double radians = static_cast<double>(a) / 180.0 * kPi;
  const double root2 = std::sqrt(2.0);
  const auto sn = static_cast<float>(std::sin(radians) * root2);
  const auto cs = static_cast<float>(std::cos(radians) * root2);

  if (CurrentVideoMode() == kTextVideoMode) {
    status = 1;
    return;
  }

  StrokeFontFile file;
  const bool from_file = !font_file.empty();
  if (from_file) {
    if (const std::optional<StrokeFontFault> fault = file.Open(font_file)) {
      status = static_cast<int16_t>(*fault);
      return;
    }
    w = file.cell_width();
    h = file.cell_height();
  }

  const float s = scale;
  const auto fw = static_cast<float>(w);
  const auto fh = static_cast<float>(h);
  const auto fn = static_cast<float>(n);
  const float advance = fw / static_cast<float>(root2) * s;
  const float dx = advance * cs;
  const float dy = advance * sn;
  Point p1;
  Point p2;
  BackCorners(a, x, y, s, fw, fh, sn, cs, p1, p2);
  const Point p3{p1.x + fn * dx + dx / 2, p1.y - fn * dy - dy / 2};
  const Point p4{p2.x + fn * dx + dx / 2, p2.y - fn * dy - dy / 2};

  if (background >= 0) {
    // Three passes, each outlining the frame and flooding it from the pen start. A flood stops
    // at pixels of its own colour, so one pass in the background colour would leave whatever
    // already had that colour inside the frame as islands; the passes in the exclusive-or of
    // the two colours and in the text colour first turn the inside into other colours.
    for (const int k :
         {colour ^ background, static_cast<int>(colour), static_cast<int>(background)}) {
      DrawFrameOutline(p1, p2, p3, p4, k);
      platform::FloodFill(x, y, k, k);
    }
  }

  for (const char ch : text) {
    const auto code = static_cast<uint8_t>(ch);
    std::string commands;
    if (from_file) {
      std::optional<std::string> read = file.CommandString(code);
      if (!read) {
        file.Close();
        status = 4;
        return;
      }
      commands = std::move(*read);
      // A record may hold codes that the turtle cannot run as commands (a move without its
      // numbers, say). That is a fault of the file like a bad code, so it ends the call with
      // status 4; the glyphs drawn before it stay on the screen.
      try {
        DrawGlyphAt(commands, pen.x, pen.y, colour, s, a);
      } catch (const platform::RuntimeError& error) {
        if (error.number() != platform::kIllegalArgument) throw;
        file.Close();
        status = 4;
        return;
      }
    } else {
      commands = UnpackNibbles(BuiltinGlyphs[code]);
      DrawGlyphAt(commands, pen.x, pen.y, colour, s, a);
    }
    pen.x = pen.x + dx;
    pen.y = pen.y - dy;
  }
  file.Close();
  status = -1;
}

}  // namespace grap
