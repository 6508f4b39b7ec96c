// The drawing-command interpreter: a small turtle language of moves, prefixes, colour, scale,
// turn, fill and sub-strings, run from the graphics cursor.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/memory.h"

namespace platform {

namespace {

// Sub-strings may call sub-strings; a string that reaches itself again would never end, so the
// nesting is bounded far above anything a real drawing needs.
constexpr int kMaxNesting = 32;
// The largest count a command takes; a longer number is refused rather than overflowing.
constexpr int64_t kMaxNumber = 2147483647;
// Positions are kept within the range the line drawing works in (2^28 pixels either way).
constexpr int64_t kMaxFixed = (int64_t{1} << 28) * 256;
// The type byte that opens a string-variable reference.
constexpr char kStringReferenceType = 3;

[[noreturn]] void Refuse(const char* what) {
  RaiseError(kIllegalArgument, what);
}

// How much shorter a pixel is across than down, as a turn sees it: 640x350 has tall pixels,
// 320x200 slightly tall ones, 640x480 square ones.
double AspectFactor(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::kEga:
      return 187.0 / 256.0;
    case ScreenMode::kVga:
      return 1.0;
    default:
      return 213.0 / 256.0;
  }
}

int ToPixel(int64_t fixed) {
  return RoundToPixel(static_cast<double>(fixed) / 256.0);
}

class Interpreter {
 public:
  // The interpreter works on its own copies of the turtle and the graphics cursor and hands
  // them back when it ends, whether the string ran to its end or stopped at an error.
  explicit Interpreter(DisplayAdapter& adapter)
      : adapter_(adapter),
        turtle_(adapter.turtle()),
        x_fixed_(adapter.graphics_cursor_fixed().x),
        y_fixed_(adapter.graphics_cursor_fixed().y) {}
  ~Interpreter() {
    adapter_.SetTurtle(turtle_);
    adapter_.SetGraphicsCursorFixed(x_fixed_, y_fixed_);
  }
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // The work done so far: commands read, pixels of drawn lines and filled areas.
  int64_t work() const { return work_; }

  void Run(const std::string& commands, int depth) {
    if (depth > kMaxNesting) Refuse("drawing commands nested too deeply");
    Reader reader{commands};
    // The prefixes belong to the string they stand in: one left over at the end of a string
    // (stroke glyphs pad their commands that way) is dropped.
    bool no_draw = false;
    bool return_after = false;
    while (true) {
      reader.SkipBlanks();
      if (reader.AtEnd()) return;
      const char letter = reader.TakeLetter();
      Charge(1);
      switch (letter) {
        case 'U':
        case 'D':
        case 'L':
        case 'R':
        case 'E':
        case 'F':
        case 'G':
        case 'H': {
          const int64_t count = reader.OptionalNumber(1);
          const int64_t units = count * turtle_.scale_quarters / 4;
          int ux = 0, uy = 0;
          DirectionOf(letter, ux, uy);
          MoveBy(ux * units, uy * units, no_draw, return_after);
          no_draw = return_after = false;
          break;
        }
        case 'M': {
          reader.SkipBlanks();
          const bool relative = reader.Peek() == '+' || reader.Peek() == '-';
          const int64_t x = reader.Number();
          reader.Expect(',');
          const int64_t y = reader.Number();
          if (relative) {
            const int scale = turtle_.scale_quarters;
            MoveBy(x * scale / 4, y * scale / 4, no_draw, return_after);
          } else {
            MoveTo(x * 256, y * 256, no_draw, return_after);
          }
          no_draw = return_after = false;
          break;
        }
        case 'B':
          no_draw = true;
          break;
        case 'N':
          return_after = true;
          break;
        case 'A': {
          const int64_t quarter_turns = reader.Number();
          if (quarter_turns < 0 || quarter_turns > 3) Refuse("angle command out of range");
          turtle_.angle_degrees = static_cast<int>(quarter_turns * 90);
          break;
        }
        case 'T': {
          reader.SkipBlanks();
          if (reader.AtEnd() || reader.TakeLetter() != 'A') Refuse("T without A");
          const int64_t degrees = reader.Number();
          if (degrees < -360 || degrees > 360) Refuse("turn angle out of range");
          turtle_.angle_degrees = static_cast<int>(degrees < 0 ? degrees + 360 : degrees);
          break;
        }
        case 'S': {
          const int64_t quarters = reader.Number();
          if (quarters < 1 || quarters > 255) Refuse("scale out of range");
          turtle_.scale_quarters = static_cast<int>(quarters);
          break;
        }
        case 'C': {
          const int64_t colour = reader.Number();
          turtle_.colour = colour == -1 ? -1 : adapter_.LimitColour(static_cast<int>(colour));
          break;
        }
        case 'P': {
          const int64_t paint = reader.Number();
          reader.Expect(',');
          const int64_t border = reader.Number();
          // The same colours as FloodFill: -1 paints in the foreground colour, and a border of -1
          // is the paint colour.
          const uint8_t paint_attribute = adapter_.LimitColour(static_cast<int>(paint));
          const uint8_t border_attribute =
              border == -1 ? paint_attribute : adapter_.LimitColour(static_cast<int>(border));
          Charge(static_cast<int64_t>(adapter_.FloodFillFrom(ToPixel(x_fixed_), ToPixel(y_fixed_),
                                                             paint_attribute, border_attribute)));
          break;
        }
        case 'X':
          Run(reader.StringReference(), depth + 1);
          break;
        default:
          Refuse("not a drawing command");
      }
    }
  }

 private:
  // A read position in one command string.
  struct Reader {
    const std::string& text;
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    void SkipBlanks() {
      while (!AtEnd() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    }
    char TakeLetter() {
      const char c = text[pos++];
      return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    bool AtNumber() {
      SkipBlanks();
      const char c = Peek();
      return c == '+' || c == '-' || (c >= '0' && c <= '9');
    }
    // A decimal number with an optional sign; there must be at least one digit.
    int64_t Number() {
      if (!AtNumber()) Refuse("number expected");
      int64_t sign = 1;
      if (Peek() == '+' || Peek() == '-') sign = text[pos++] == '-' ? -1 : 1;
      if (!(Peek() >= '0' && Peek() <= '9')) Refuse("digits expected");
      int64_t value = 0;
      while (Peek() >= '0' && Peek() <= '9') {
        value = value * 10 + (text[pos++] - '0');
        if (value > kMaxNumber) Refuse("number too large");
      }
      return sign * value;
    }
    int64_t OptionalNumber(int64_t absent) { return AtNumber() ? Number() : absent; }
    void Expect(char c) {
      SkipBlanks();
      if (Peek() != c) Refuse("separator expected");
      ++pos;
    }
    // The string variable named by a three-byte reference: type byte 3 and a little-endian
    // 16-bit address.
    const std::string& StringReference() {
      SkipBlanks();
      if (text.size() - pos < 3 || text[pos] != kStringReferenceType) {
        Refuse("string reference expected");
      }
      const auto low = static_cast<uint8_t>(text[pos + 1]);
      const auto high = static_cast<uint8_t>(text[pos + 2]);
      pos += 3;
      const std::string* target = StringAtAddress(static_cast<uint16_t>(low | (high << 8)));
      if (target == nullptr) Refuse("reference to no string");
      return *target;
    }
  };

  static void DirectionOf(char letter, int& ux, int& uy) {
    switch (letter) {
      case 'U':
        ux = 0, uy = -1;
        break;
      case 'D':
        ux = 0, uy = 1;
        break;
      case 'L':
        ux = -1, uy = 0;
        break;
      case 'R':
        ux = 1, uy = 0;
        break;
      case 'E':
        ux = 1, uy = -1;
        break;
      case 'F':
        ux = 1, uy = 1;
        break;
      case 'G':
        ux = -1, uy = 1;
        break;
      default:
        ux = -1, uy = -1;
        break;  // H
    }
  }

  // A relative move of (dx, dy) scaled pixels, turned by the current angle: counter-clockwise
  // as seen on the screen, so the vertical part is shrunk or stretched by the pixel aspect.
  // The result is kept to 1/256 pixel so that successive turned moves do not lose their
  // fractions.
  void MoveBy(int64_t dx, int64_t dy, bool no_draw, bool return_after) {
    const int angle = turtle_.angle_degrees % 360;
    double turned_x = static_cast<double>(dx);
    double turned_y = static_cast<double>(dy);
    if (angle != 0) {
      double cosine = 0;
      double sine = 0;
      switch (angle) {
        // Quarter turns are exact, so that "A" turns keep whole pixels.
        case 90:
          sine = 1;
          break;
        case 180:
          cosine = -1;
          break;
        case 270:
          sine = -1;
          break;
        default: {
          const double radians = angle * 3.14159265358979323846 / 180.0;
          cosine = std::cos(radians);
          sine = std::sin(radians);
        }
      }
      const double k = AspectFactor(adapter_.mode().mode);
      turned_x = dx * cosine + dy * sine / k;
      turned_y = dy * cosine - dx * sine * k;
    }
    const auto fixed_dx = static_cast<int64_t>(
        std::nearbyint(std::clamp(turned_x * 256.0, -2.0 * kMaxFixed, 2.0 * kMaxFixed)));
    const auto fixed_dy = static_cast<int64_t>(
        std::nearbyint(std::clamp(turned_y * 256.0, -2.0 * kMaxFixed, 2.0 * kMaxFixed)));
    MoveTo(x_fixed_ + fixed_dx, y_fixed_ + fixed_dy, no_draw, return_after);
  }

  void MoveTo(int64_t x_fixed, int64_t y_fixed, bool no_draw, bool return_after) {
    x_fixed = std::clamp(x_fixed, -kMaxFixed, kMaxFixed);
    y_fixed = std::clamp(y_fixed, -kMaxFixed, kMaxFixed);
    if (!no_draw) {
      const int x1 = ToPixel(x_fixed_);
      const int y1 = ToPixel(y_fixed_);
      const int x2 = ToPixel(x_fixed);
      const int y2 = ToPixel(y_fixed);
      // A line visits one pixel a step along its longer axis, and only the steps on the screen.
      const int64_t steps = std::max(std::llabs(int64_t{x2} - x1), std::llabs(int64_t{y2} - y1));
      const ModeInfo& mode = adapter_.mode();
      Charge(std::min<int64_t>(steps + 1, std::max(mode.width, mode.height)));
      adapter_.DrawSegment(x1, y1, x2, y2, adapter_.LimitColour(turtle_.colour));
    }
    if (!return_after) {
      x_fixed_ = x_fixed;
      y_fixed_ = y_fixed;
    }
  }

  void Charge(int64_t units) {
    work_ += units;
    if (work_ > kDrawCommandsWorkLimit) Refuse("drawing commands do too much work");
  }

  DisplayAdapter& adapter_;
  int64_t work_ = 0;
  DrawTurtle turtle_;
  int64_t x_fixed_;
  int64_t y_fixed_;
};

}  // namespace

int64_t RunDrawCommands(const std::string& commands) {
  DisplayAdapter& adapter = Pc().adapter();
  if (!adapter.graphics()) Refuse("drawing in the text mode");
  Interpreter interpreter(adapter);
  interpreter.Run(commands, 0);
  return interpreter.work();
}

}  // namespace platform
