// The desktop clipboard as the window host uses it: text in, text out. The host is given one
// through this interface, so that tests can hand it another.
#pragma once

#include <string>

namespace platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts UTF-8 text on the clipboard; false with the reason when the desktop refused it.
  virtual bool SetText(const std::string& text, std::string& error) = 0;
  // The clipboard's text, or "" when it holds none.
  virtual std::string GetText() = 0;
};

// The clipboard of the window library's display connection. Needs the library's video part
// started (the window host does that when it opens).
class SdlClipboard : public Clipboard {
 public:
  bool SetText(const std::string& text, std::string& error) override;
  std::string GetText() override;
};

}  // namespace platform
