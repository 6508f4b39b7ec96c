// How the window shows its pictures. Two paths: the window library's accelerated renderer
// (a texture scaled by the graphics card), or the window's own framebuffer surface, into which
// the host scales the picture itself and sends only the rectangles that changed, with no
// OpenGL context at all. Measured on a display with only software OpenGL (Xvfb), the
// renderer redraws and uploads the whole window for every change and keeps about 90 MB of
// OpenGL libraries in memory, so the surface path is taken wherever the display cannot render
// directly on a graphics card.
#pragma once

#include <string>

namespace platform {

enum class PresentPath { kSurface, kRenderer };

// The path for this display: TINTO_PRESENT=surface or =renderer if the user set it; otherwise
// the renderer where the display offers direct rendering (an X server with the DRI2 or DRI3
// extension, or a Wayland display on a machine with a graphics render node), else the surface.
// `video_driver` is the window library's current driver ("x11", "wayland", ...).
PresentPath ChoosePresentPath(const std::string& video_driver);

// Whether a window manager looks after the windows of this display (X: one that announces
// itself on the root window as the desktop's conventions ask). Without one, nobody acts on a
// request for full screen, and the window has to cover the display itself. Displays other than
// X always have one.
bool DisplayHasWindowManager(const std::string& video_driver);

}  // namespace platform
