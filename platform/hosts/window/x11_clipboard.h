// The desktop clipboard on X, held by the window host itself on a connection of its own. It
// offers the copied text as UTF8_STRING, STRING and TEXT, and when the program ends it hands the
// text to the desktop's clipboard manager, where one runs, so that the copy outlives the
// program. Where none runs, the text goes with the program, as it does for any X program.
#pragma once

#include <memory>
#include <string>

#include "platform/hosts/window/clipboard.h"

namespace platform {

class X11Clipboard : public Clipboard {
 public:
  X11Clipboard();
  // Hands the text over to the clipboard manager (waiting for it a short while at most), then
  // lets go of the connection.
  ~X11Clipboard() override;
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  // Connects to the display named by DISPLAY; false with the reason when it cannot.
  bool Open(std::string& error);
  bool SetText(const std::string& text, std::string& error) override;
  // The text this clipboard holds while it owns the desktop's clipboard, else "".
  std::string GetText() override;

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace platform
