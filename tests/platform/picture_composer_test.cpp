// The picture a host shows: the program's frame with the pointer and the text cursor over it,
// redrawn only where something changed. Whatever happens, a host that converts only the
// rectangles it is told about must end up showing exactly the picture composed afresh.
#include "platform/machine/picture_composer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/machine/display.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/machine.h"

namespace {

using platform::Pc;

void CallMouse(int ax) {
  platform::Registers in;
  in.ax = static_cast<int16_t>(ax);
  platform::Registers out;
  platform::CallInterrupt(0x33, in, out);
}

// The picture as it should look: the frame drawn afresh, the cursor and the pointer over it.
platform::Frame ComposedAfresh(bool cursor_on) {
  platform::Frame frame;
  Pc().adapter().RenderFrame(frame);
  if (cursor_on) Pc().adapter().DrawTextCursor(frame);
  Pc().mouse().OverlayPointer(frame);
  return frame;
}

TEST(PictureComposerTest, OnlyTheReportedRectanglesNeedShowingAgain) {
  Pc().AttachHost(nullptr);
  Pc().Reset();
  struct Step {
    const char* what;
    std::function<void()> act;
    bool cursor_on;
    // The largest change a step of this kind may report, in pixels (0: no limit).
    int most_pixels;
  };
  const Step steps[] = {
      {"graphics mode and pointer shown",
       [] {
         platform::SetScreenMode(12);
         CallMouse(0);
         CallMouse(1);
       },
       false, 0},
      {"pointer moves", [] { Pc().mouse().HostMoveTo(100, 100); }, false, 2 * 16 * 16},
      {"pointer moves a little", [] { Pc().mouse().HostMoveTo(104, 101); }, false, 20 * 17},
      {"drawing under the pointer",
       // The box and the pointer's box, which it partly covers.
       [] { platform::DrawLine(90, 90, 110, 110, 4, platform::LineKind::kFilledBox); }, false,
       30 * 27},
      {"a bar far from the pointer",
       [] { platform::DrawLine(300, 300, 307, 300, 14, platform::LineKind::kLine); }, false, 8},
      {"pointer to the screen's corner", [] { Pc().mouse().HostMoveTo(639, 479); }, false,
       2 * 16 * 16},
      {"pointer hidden", [] { CallMouse(2); }, false, 16 * 16},
      {"palette", [] { platform::SetPaletteEntry(4, 63); }, false, 0},
      {"pointer shown again", [] { CallMouse(1); }, false, 16 * 16},
      {"text mode", [] { platform::SetScreenMode(0); }, false, 0},
      {"cursor blinks on", [] {}, true, 8 * 16},
      {"cursor blinks off", [] {}, false, 8 * 16},
      {"a cell under the text pointer",
       [] {
         CallMouse(1);
         Pc().mouse().HostMoveTo(20, 20);
       },
       false, 0},
      {"text pointer moves", [] { Pc().mouse().HostMoveTo(200, 100); }, false, 2 * 8 * 16},
      {"text pointer onto the cursor's cell, the cursor blinking on",
       [] { Pc().mouse().HostMoveTo(3, 3); }, true, 0},
      {"the cursor blinks off under the pointer", [] {}, false, 8 * 16},
      {"text written", [] { platform::PrintLine("written"); }, true, 0},
  };
  platform::Frame program;
  platform::PictureComposer composer;
  platform::Frame shown;  // what a host shows, changed only inside the reported rectangles
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    const platform::PixelRect frame_changed = Pc().adapter().UpdateFrame(program);
    if (!frame_changed.empty()) composer.TakeFrame(program, frame_changed);
    const platform::RectList& changed =
        composer.Compose(Pc().adapter(), Pc().mouse(), step.cursor_on);
    const platform::Frame& picture = composer.picture();
    const bool whole = changed.size() == 1 && *changed.begin() == picture.whole();
    if (shown.width != picture.width || shown.height != picture.height) {
      ASSERT_TRUE(whole);
      shown = picture;
    }
    for (const platform::PixelRect& rect : changed) {
      for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
          const auto at = static_cast<std::size_t>(y) * picture.width + x;
          shown.pixels[at] = picture.pixels[at];
        }
      }
    }
    if (whole) shown.palette = picture.palette;
    const platform::Frame expected = ComposedAfresh(step.cursor_on);
    EXPECT_EQ(picture.pixels, expected.pixels);
    EXPECT_EQ(shown.pixels, expected.pixels);
    EXPECT_EQ(shown.palette, expected.palette);
    if (step.most_pixels > 0) {
      EXPECT_LE(changed.Area(), step.most_pixels);
    }
  }
}

}  // namespace
