#include "platform/hosts/export/screenshot_png.h"

#ifndef TINTO_NO_LIBPNG
#include <png.h>
#endif

#include <cmath>
#include <csetjmp>
#include <numeric>

#include "platform/hosts/export/export_files.h"

namespace platform {

namespace {

// The width every enlarged screenshot comes to: twice the widest screen, which makes the pixels
// of every screen of the program large enough to see one by one.
constexpr int kEnlargedWidth = 1280;
// Pixel aspects are recorded as ratios of whole numbers no larger than this.
constexpr uint32_t kLargestAspectTerm = 1000;

#ifndef TINTO_NO_LIBPNG
// What the encoder's callbacks share with EncodeIndexedPng.
struct EncoderSink {
  std::vector<uint8_t>* out = nullptr;
  bool out_of_memory = false;
  std::string message;
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<EncoderSink*>(png_get_error_ptr(png));
  sink->message = message != nullptr ? message : "unknown error";
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {
  // Warnings concern chunks the encoder chose to drop; the picture itself is sound.
}

void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<EncoderSink*>(png_get_io_ptr(png));
  try {
    sink->out->insert(sink->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    sink->out_of_memory = true;
  }
  // The encoder's error path leaves by a long jump, which must not start inside a handler.
  if (sink->out_of_memory) png_error(png, "out of memory");
}

void OnPngFlush(png_structp /*png*/) {}

#endif

}  // namespace

PixelsPerUnit FramePixelsPerUnit(const Frame& frame) {
  const double aspect = frame.pixel_aspect;
  if (!std::isfinite(aspect) || aspect <= 0) return PixelsPerUnit{};
  // The smallest denominator that gives the aspect exactly, as far as a double can tell; the
  // screens of the program all have one well below the limit.
  PixelsPerUnit best{1, 1};
  double best_miss = std::abs(1.0 - aspect);
  for (uint32_t y = 1; y <= kLargestAspectTerm; ++y) {
    const double x = std::round(aspect * y);
    if (x < 1 || x > kLargestAspectTerm) continue;
    const double miss = std::abs(x / y - aspect);
    if (miss < best_miss - 1e-12) {
      best = PixelsPerUnit{static_cast<uint32_t>(x), y};
      best_miss = miss;
    }
    if (miss < 1e-9) break;
  }
  const uint32_t common = std::gcd(best.x, best.y);
  return PixelsPerUnit{best.x / common, best.y / common};
}

Frame EnlargeFrame(const Frame& frame) {
  Frame large;
  large.palette = frame.palette;
  large.palette_size = frame.palette_size;
  large.pixel_aspect = 1.0;
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height) {
    return large;
  }
  const int factor = std::max(1, kEnlargedWidth / frame.width);
  const double aspect =
      std::isfinite(frame.pixel_aspect) && frame.pixel_aspect > 0 ? frame.pixel_aspect : 1.0;
  large.width = frame.width * factor;
  large.height = std::max(1, static_cast<int>(std::lround(frame.height * factor * aspect)));
  large.pixels.resize(static_cast<std::size_t>(large.width) * large.height);
  for (int y = 0; y < large.height; ++y) {
    // Each row of the enlargement shows the screen row under its centre.
    const int source_y = std::min(
        frame.height - 1,
        static_cast<int>(std::floor((y + 0.5) * frame.height / static_cast<double>(large.height))));
    const uint8_t* source = &frame.pixels[static_cast<std::size_t>(source_y) * frame.width];
    uint8_t* target = &large.pixels[static_cast<std::size_t>(y) * large.width];
    for (int x = 0; x < large.width; ++x) target[x] = source[x / factor];
  }
  return large;
}

#ifdef TINTO_NO_LIBPNG
bool EncodeIndexedPng(const Frame& frame, PixelsPerUnit pixels_per_unit,
                      std::vector<uint8_t>& png_bytes, std::string& error) {
  return EncodeIndexedPngBuiltIn(frame, pixels_per_unit, png_bytes, error);
}
#else
bool EncodeIndexedPng(const Frame& frame, PixelsPerUnit pixels_per_unit,
                      std::vector<uint8_t>& png_bytes, std::string& error) {
  png_bytes.clear();
  const int colours = frame.palette_size;
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height || colours < 1 ||
      colours > 256) {
    error = "the picture has no pixels to write";
    return false;
  }
  // Everything the encoder reads is made ready before it starts, so that its error path, a long
  // jump, passes over no object that would need destroying.
  std::vector<png_color> palette(static_cast<std::size_t>(colours));
  for (int i = 0; i < colours; ++i) {
    const Rgb6& colour = frame.palette[static_cast<std::size_t>(i)];
    palette[static_cast<std::size_t>(i)] =
        png_color{Expand6To8(colour.r), Expand6To8(colour.g), Expand6To8(colour.b)};
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(frame.height));
  for (int y = 0; y < frame.height; ++y) {
    // libpng takes the rows as writable pointers but only reads them.
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(&frame.pixels[static_cast<std::size_t>(y) * frame.width]);
  }
  EncoderSink sink;
  sink.out = &png_bytes;

  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, &OnPngError, &OnPngWarning);
  if (png == nullptr) {
    error = "the PNG encoder could not start";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "the PNG encoder could not start";
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    error = "PNG: " + sink.message;
    png_bytes.clear();
    return false;
  }
  png_set_write_fn(png, &sink, &OnPngWrite, &OnPngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), colours);
  png_set_pHYs(png, info, pixels_per_unit.x, pixels_per_unit.y, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}
#endif

bool ExportScreenshot(const Frame& frame, const std::string& file_tag, const std::string& dir,
                      std::vector<std::string>& paths, std::string& error) {
  std::vector<uint8_t> raw;
  if (!EncodeIndexedPng(frame, FramePixelsPerUnit(frame), raw, error)) return false;
  const Frame large = EnlargeFrame(frame);
  std::vector<uint8_t> enlarged;
  if (!EncodeIndexedPng(large, PixelsPerUnit{1, 1}, enlarged, error)) return false;
  const std::vector<FileToWrite> files = {
      {".png", std::move(raw)},
      {"-" + std::to_string(large.width) + "x" + std::to_string(large.height) + ".png",
       std::move(enlarged)},
  };
  return WriteNumberedFiles(dir, "tinto-" + file_tag + "-screen", files, paths, error);
}

}  // namespace platform
