// Pictures to PNG files: 8-bit RGB, one pixel of the file for each pixel of the screen, so that
// a screenshot can be compared pixel by pixel with what the adapter holds.
#include <png.h>

#include <string_view>

#include "platform/hosts/export/output_file.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/frame.h"
#include "platform/machine/machine.h"

namespace platform {

bool WriteFramePng(const Frame& frame, const std::string& path, std::string& error) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height) {
    error = path + ": the picture has no pixels to write";
    return false;
  }
  const std::vector<uint8_t> rgb = FrameToRgb8(frame);

  // The simplified libpng interface reports failures in the image record instead of jumping
  // out of this function, which keeps the error path plain.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  // The picture is encoded in memory and handed to the output writer whole, so that a failure
  // never leaves part of a file behind.
  png_alloc_size_t size = 0;
  if (png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr) == 0) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  std::vector<uint8_t> png(size);
  if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);
  return WriteOutputFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), size),
                         error);
}

bool ReadPngRgb8(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
                 std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

bool WriteScreenPng(const std::string& path, std::string& error) {
  // The adapter's picture without the mouse pointer: the pointer is drawn by the window over
  // its own copy, never into what the program sees.
  Frame frame;
  Pc().adapter().RenderFrame(frame);
  return WriteFramePng(frame, path, error);
}

}  // namespace platform
