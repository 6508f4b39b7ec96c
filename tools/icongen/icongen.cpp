// Draws the program's icon from its readable description (dist/icon.txt): the scalable SVG, a
// PNG for every size the desktop's icon theme asks for, and the pixels of the window's own icon
// as C++ source.
//
// Usage: icongen SOURCE.txt ICON_NAME ICONS_DIR WINDOW_ICON.cpp
//
// The icons land where an icon theme keeps them, ICONS_DIR/hicolor/scalable/apps/ICON_NAME.svg
// and ICONS_DIR/hicolor/NxN/apps/ICON_NAME.png, so that the install rules copy the folder as it
// is. The PNGs are drawn here rather than by an SVG renderer: the shapes are only rectangles,
// and sampling each pixel 8×8 times gives the same smooth edges without another build tool.

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/frame.h"

namespace {

constexpr std::array<int, 6> kPngSizes = {16, 32, 48, 64, 128, 256};
constexpr int kWindowIconSize = 64;
constexpr int kSamplesPerSide = 8;

enum class ShapeKind { kFilled, kOutline };

struct Shape {
  ShapeKind kind = ShapeKind::kFilled;
  double left = 0, top = 0, width = 0, height = 0, radius = 0, thickness = 0;
  platform::Rgb6 colour;
};

struct Icon {
  double canvas = 0;
  std::vector<Shape> shapes;
};

bool InsideRoundedRect(double x, double y, double left, double top, double width, double height,
                       double radius) {
  if (width <= 0 || height <= 0) return false;
  if (x < left || y < top || x > left + width || y > top + height) return false;
  // The nearest point of the rectangle shrunk by the radius; a point is inside when it lies
  // within one radius of it, which rounds exactly the four corners.
  const double cx = std::clamp(x, left + radius, left + width - radius);
  const double cy = std::clamp(y, top + radius, top + height - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool Covers(const Shape& s, double x, double y) {
  if (!InsideRoundedRect(x, y, s.left, s.top, s.width, s.height, s.radius)) return false;
  if (s.kind == ShapeKind::kFilled) return true;
  const double t = s.thickness;
  return !InsideRoundedRect(x, y, s.left + t, s.top + t, s.width - 2 * t, s.height - 2 * t,
                            std::max(0.0, s.radius - t));
}

std::optional<int> Component(const std::string& token) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(token, &used);
    if (used == token.size() && value >= 0 && value <= 63) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Reads the description; on a malformed line names it and returns nothing.
std::optional<Icon> ReadIcon(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "icongen: cannot read " << path << "\n";
    return std::nullopt;
  }
  Icon icon;
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword) || keyword[0] == '#') continue;
    const auto fail = [&](const std::string& why) {
      std::cerr << path << ":" << line_number << ": " << why << "\n";
      return std::nullopt;
    };
    if (keyword == "canvas") {
      if (!(words >> icon.canvas) || icon.canvas <= 0) return fail("canvas needs a size above 0");
      continue;
    }
    Shape shape;
    if (keyword == "frame") {
      shape.kind = ShapeKind::kOutline;
    } else if (keyword != "rect") {
      return fail("unknown shape '" + keyword + "' (rect or frame)");
    }
    if (!(words >> shape.left >> shape.top >> shape.width >> shape.height >> shape.radius))
      return fail("a shape needs LEFT TOP WIDTH HEIGHT RADIUS");
    if (shape.kind == ShapeKind::kOutline && !(words >> shape.thickness))
      return fail("a frame needs its THICKNESS after the radius");
    std::string red, green, blue;
    words >> red >> green >> blue;
    const auto r = Component(red), g = Component(green), b = Component(blue);
    if (!r || !g || !b) return fail("a colour is three components 0..63");
    shape.colour = platform::Rgb6{static_cast<uint8_t>(*r), static_cast<uint8_t>(*g),
                                  static_cast<uint8_t>(*b)};
    if (shape.width <= 0 || shape.height <= 0 || shape.radius < 0 || shape.thickness < 0 ||
        2 * shape.radius > std::min(shape.width, shape.height))
      return fail("the shape's size, radius or thickness is out of range");
    icon.shapes.push_back(shape);
  }
  if (icon.canvas <= 0 || icon.shapes.empty()) {
    std::cerr << path << ": needs a canvas line and at least one shape\n";
    return std::nullopt;
  }
  return icon;
}

// SIZE×SIZE pixels, RGBA row by row, straight (not premultiplied) alpha as PNG keeps it.
std::vector<uint8_t> Draw(const Icon& icon, int size) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  const double unit = icon.canvas / size;
  constexpr int kSamples = kSamplesPerSide * kSamplesPerSide;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      // Every shape is opaque, so each sample simply takes the topmost shape under it.
      std::array<int, 3> sum{};
      int covered = 0;
      for (int sy = 0; sy < kSamplesPerSide; ++sy) {
        for (int sx = 0; sx < kSamplesPerSide; ++sx) {
          const double x = (px + (sx + 0.5) / kSamplesPerSide) * unit;
          const double y = (py + (sy + 0.5) / kSamplesPerSide) * unit;
          for (auto shape = icon.shapes.rbegin(); shape != icon.shapes.rend(); ++shape) {
            if (!Covers(*shape, x, y)) continue;
            sum[0] += platform::Expand6To8(shape->colour.r);
            sum[1] += platform::Expand6To8(shape->colour.g);
            sum[2] += platform::Expand6To8(shape->colour.b);
            ++covered;
            break;
          }
        }
      }
      uint8_t* out = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      if (covered == 0) continue;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((sum[c] + covered / 2) / covered);
      out[3] = static_cast<uint8_t>((covered * 255 + kSamples / 2) / kSamples);
    }
  }
  return rgba;
}

std::string Hex(const platform::Rgb6& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", platform::Expand6To8(c.r),
                platform::Expand6To8(c.g), platform::Expand6To8(c.b));
  return text;
}

std::string Svg(const Icon& icon) {
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.canvas << "\" height=\""
      << icon.canvas << "\" viewBox=\"0 0 " << icon.canvas << " " << icon.canvas << "\">\n";
  for (const Shape& s : icon.shapes) {
    if (s.kind == ShapeKind::kFilled) {
      svg << "  <rect x=\"" << s.left << "\" y=\"" << s.top << "\" width=\"" << s.width
          << "\" height=\"" << s.height << "\" rx=\"" << s.radius << "\" fill=\"" << Hex(s.colour)
          << "\"/>\n";
    } else {
      // A stroke is centred on its path, so the path runs half a thickness inside the edge.
      const double half = s.thickness / 2;
      svg << "  <rect x=\"" << s.left + half << "\" y=\"" << s.top + half << "\" width=\""
          << s.width - s.thickness << "\" height=\"" << s.height - s.thickness << "\" rx=\""
          << std::max(0.0, s.radius - half) << "\" fill=\"none\" stroke=\"" << Hex(s.colour)
          << "\" stroke-width=\"" << s.thickness << "\"/>\n";
    }
  }
  svg << "</svg>\n";
  return svg.str();
}

bool WritePng(const std::filesystem::path& path, int size, const std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
  if (!written) std::cerr << "icongen: " << path.string() << ": " << image.message << "\n";
  png_image_free(&image);
  return written;
}

bool WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) std::cerr << "icongen: cannot write " << path.string() << "\n";
  return static_cast<bool>(out);
}

std::string PixelsSource(const std::vector<uint8_t>& rgba) {
  std::ostringstream cpp;
  cpp << "// Generated by tools/icongen from dist/icon.txt; edit that file instead.\n"
      << "#include \"platform/hosts/window/window_icon.h\"\n\n"
      << "namespace platform {\n\n"
      << "const int kWindowIconSize = " << kWindowIconSize << ";\n"
      << "const uint8_t kWindowIconRgba[" << rgba.size() << "] = {";
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    cpp << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(rgba[i]) << ",";
  }
  cpp << "\n};\n\n}  // namespace platform\n";
  return cpp.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: icongen SOURCE.txt ICON_NAME ICONS_DIR WINDOW_ICON.cpp\n";
    return 2;
  }
  const std::optional<Icon> icon = ReadIcon(argv[1]);
  if (!icon) return 1;
  const std::string name = argv[2];
  const std::filesystem::path hicolor = std::filesystem::path(argv[3]) / "hicolor";

  std::error_code error;
  const std::filesystem::path scalable = hicolor / "scalable" / "apps";
  std::filesystem::create_directories(scalable, error);
  if (!WriteText(scalable / (name + ".svg"), Svg(*icon))) return 1;
  for (const int size : kPngSizes) {
    const std::filesystem::path folder =
        hicolor / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(folder, error);
    if (!WritePng(folder / (name + ".png"), size, Draw(*icon, size))) return 1;
  }
  return WriteText(argv[4], PixelsSource(Draw(*icon, kWindowIconSize))) ? 0 : 1;
}
