// What a host shows: the program's frame with the mouse pointer and the blinking text cursor
// drawn over it. Both are drawn on the way out, never into the program's frame, so they are
// composed here, and only where something changed: a moving pointer costs its old and new
// 16x16 areas, a blink one text cell, a program's drawing the rectangle it changed. Hosts of
// every kind (the window, a web page) keep one and convert only the rectangle it reports.
#pragma once

#include "platform/machine/adapter.h"
#include "platform/machine/frame.h"
#include "platform/machine/mouse_driver.h"

namespace platform {

class PictureComposer {
 public:
  // A new frame from Host::Present. `frame` must stay unchanged until the next call (the
  // machine's frame does); only the pixels inside `changed` differ from the previous one.
  void TakeFrame(const Frame& frame, const PixelRect& changed);
  // Draws the pointer where the mouse driver has it and the text cursor when `cursor_on`, and
  // returns the rectangles of the composed picture that differ from what they were when Compose
  // last returned (none when nothing does; valid until the next call). The palette changes only
  // with the whole picture. Before the first frame nothing is composed.
  const RectList& Compose(const DisplayAdapter& adapter, const MouseDriver& mouse, bool cursor_on);
  // The picture as composed: the program's frame with the pointer and cursor over it.
  const Frame& picture() const { return picture_; }
  bool has_frame() const { return program_ != nullptr; }

 private:
  void Restore(const PixelRect& area);

  const Frame* program_ = nullptr;
  Frame picture_;
  RectList changed_;
  RectList reported_;
  PixelRect pointer_area_;
  PixelRect cursor_area_;
};

}  // namespace platform
