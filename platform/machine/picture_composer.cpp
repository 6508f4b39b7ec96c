#include "platform/machine/picture_composer.h"

#include <algorithm>
#include <utility>

namespace platform {

void PictureComposer::TakeFrame(const Frame& frame, const PixelRect& changed) {
  const bool same_size = program_ != nullptr && picture_.width == frame.width &&
                         picture_.height == frame.height &&
                         picture_.pixels.size() == frame.pixels.size();
  program_ = &frame;
  if (!same_size || changed == frame.whole()) {
    // The vector keeps its memory while the size stays, so a palette load allocates nothing.
    picture_.width = frame.width;
    picture_.height = frame.height;
    picture_.pixels.assign(frame.pixels.begin(), frame.pixels.end());
    picture_.palette = frame.palette;
    picture_.palette_size = frame.palette_size;
    picture_.pixel_aspect = frame.pixel_aspect;
    changed_.Clear();
    changed_.Add(frame.whole());
    // Whatever was drawn over the old picture is gone with it.
    pointer_area_ = PixelRect{};
    cursor_area_ = PixelRect{};
    return;
  }
  Restore(changed);
  changed_.Add(changed);
}

void PictureComposer::Restore(const PixelRect& area) {
  const PixelRect clipped = Intersection(area, picture_.whole());
  for (int y = clipped.y; y < clipped.y + clipped.height; ++y) {
    const std::size_t first = static_cast<std::size_t>(y) * picture_.width + clipped.x;
    std::copy_n(program_->pixels.begin() + static_cast<std::ptrdiff_t>(first), clipped.width,
                picture_.pixels.begin() + static_cast<std::ptrdiff_t>(first));
  }
}

const RectList& PictureComposer::Compose(const DisplayAdapter& adapter, const MouseDriver& mouse,
                                         bool cursor_on) {
  reported_.Clear();
  if (program_ == nullptr) return reported_;
  const bool matches_screen =
      adapter.mode().width == picture_.width && adapter.mode().height == picture_.height;
  const PixelRect pointer = matches_screen ? mouse.PointerArea() : PixelRect{};
  const PixelRect cursor = matches_screen && cursor_on ? adapter.TextCursorArea() : PixelRect{};
  // An overlay is drawn again when it moves and when the program's drawing went over it; the
  // pointer goes over the cursor, so where the two meet both are drawn again, cursor first.
  auto touches_changes = [this](const PixelRect& area) {
    for (const PixelRect& rect : changed_) {
      if (!Intersection(rect, area).empty()) return true;
    }
    return false;
  };
  bool redraw_pointer = pointer != pointer_area_ || touches_changes(pointer_area_);
  bool redraw_cursor = cursor != cursor_area_ || touches_changes(cursor_area_);
  const bool overlap =
      !Intersection(Union(pointer, pointer_area_), Union(cursor, cursor_area_)).empty();
  if (overlap && (redraw_pointer || redraw_cursor)) redraw_pointer = redraw_cursor = true;
  // Everything that is drawn again starts from the program's pixels, before any drawing.
  if (redraw_cursor) {
    Restore(cursor_area_);
    Restore(cursor);
    changed_.Add(cursor_area_);
    changed_.Add(cursor);
  }
  if (redraw_pointer) {
    Restore(pointer_area_);
    Restore(pointer);
    changed_.Add(pointer_area_);
    changed_.Add(pointer);
  }
  if (redraw_cursor) {
    if (!cursor.empty()) adapter.DrawTextCursor(picture_);
    cursor_area_ = cursor;
  }
  if (redraw_pointer) {
    if (!pointer.empty()) mouse.OverlayPointer(picture_);
    pointer_area_ = pointer;
  }
  std::swap(reported_, changed_);
  return reported_;
}

}  // namespace platform
