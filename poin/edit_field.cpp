// Module POIN: a one-line input field of fixed width with insert and overwrite editing.
//
// All output goes through PrintText and every wait through WaitInput, so the field works in text
// and graphics modes alike and typed Latin letters become Cyrillic while Scroll Lock is on. The
// insert state is the keyboard's own Insert toggle, read afresh before every wait and every
// change, so the editor keeps no mode of its own.
#include "poin/edit_field.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "anvo/print_text.h"
#include "kurs/wait_input.h"
#include "platform/runtime/basic.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/sound.h"

namespace poin {
namespace {

enum EditStatus : int16_t {
  kBadColour = 1,
  kBadPage = 2,
  kBadWidth = 3,
  kEndedWithEnter = -1,
  kEndedWithCtrlEnter = -2,
};

// A WaitInput refusal (free memory too low, or a page that does not match the screen mode)
// cannot go away while the editor runs, so waiting again would only repeat it without end.
constexpr int16_t kWaitRefused = 0;

constexpr int16_t kWaitFlags = kurs::kPlainKey | kurs::kExtendedKey | kurs::kCellUnits;
constexpr int kInsertBit = 0x80;

enum class InsertState { kOverwrite, kInsert };

InsertState ReadInsertState() {
  platform::Registers in;
  in.ax = platform::Hex(0x0200);
  platform::Registers out;
  platform::CallInterrupt(0x16, in, out);
  return (platform::Low(out.ax) & kInsertBit) != 0 ? InsertState::kInsert : InsertState::kOverwrite;
}

void RefusalBeep() {
  platform::Tone(9999, 1);
}

enum class EditAction {
  kClearField,
  kBackspace,
  kEnter,
  kCtrlEnter,
  kType,
  kLeft,
  kRight,
  kNone,
  kHome,
  kEnd,
  kDelete,
  kBeep,
};

// What a key string asks of the editor. Only the last character of an extended key counts, so a
// refused wait (three characters of code 255) is an extended key that beeps. Control characters
// other than the four with a meaning are typed like any other.
EditAction ActionFor(const std::string& key) {
  const auto code = static_cast<unsigned char>(key.back());
  if (key.size() == 1) {
    switch (code) {
      case 27:
        return EditAction::kClearField;
      case 8:
        return EditAction::kBackspace;
      case 13:
        return EditAction::kEnter;
      case 10:
        return EditAction::kCtrlEnter;
      default:
        return EditAction::kType;
    }
  }
  switch (code) {
    case 75:
      return EditAction::kLeft;
    case 77:
      return EditAction::kRight;
    case 82:
      // The keyboard has flipped the Insert toggle; the next wait shows the new cursor.
      return EditAction::kNone;
    case 71:
      return EditAction::kHome;
    case 79:
      return EditAction::kEnd;
    case 83:
      return EditAction::kDelete;
    default:
      return EditAction::kBeep;
  }
}

// The state of one call: where the field is, how it is drawn, and the cursor within the text.
class Field {
 public:
  Field(std::string& text, int16_t row, int16_t column, int length, int16_t colour,
        int16_t background, int16_t page)
      : text_(text),
        row_(row),
        column_(column),
        length_(length),
        colour_(static_cast<int16_t>(colour % 16)),
        hidden_((colour & 16) != 0),
        background_(background),
        page_(page) {}

  void Print(const std::string& s, int column) const {
    const int16_t at = static_cast<int16_t>(column);
    int16_t print_status = 0;
    anvo::PrintText(s, row_, at, colour_, background_, page_, print_status);
  }

  void Clear() {
    Print(platform::Spaces(length_), column_);
    position_ = 0;
  }

  void ShowTextFromStart() {
    Print(text_, column_);
    position_ = static_cast<int>(text_.size());
  }

  // Runs the editing loop until Enter or Ctrl+Enter; returns the status to report.
  int16_t Run() {
    for (;;) {
      const int cursor_size = ReadInsertState() == InsertState::kInsert ? 2 : 4;
      ClampPosition();
      std::string key;
      if (!Wait(cursor_size, key)) return kWaitRefused;
      if (key.empty()) continue;
      switch (ActionFor(key)) {
        case EditAction::kClearField:
          Clear();
          text_.clear();
          break;
        case EditAction::kBackspace:
          if (position_ == 0) {
            RefusalBeep();
          } else {
            --position_;
            DeleteAtPosition();
          }
          break;
        case EditAction::kEnter:
          return kEndedWithEnter;
        case EditAction::kCtrlEnter:
          return kEndedWithCtrlEnter;
        case EditAction::kType:
          Type(key[0]);
          break;
        case EditAction::kLeft:
          --position_;
          break;
        case EditAction::kRight:
          ++position_;
          break;
        case EditAction::kNone:
          break;
        case EditAction::kHome:
          position_ = 0;
          break;
        case EditAction::kEnd:
          position_ = static_cast<int>(text_.size());
          break;
        case EditAction::kDelete:
          DeleteAtPosition();
          break;
        case EditAction::kBeep:
          RefusalBeep();
          break;
      }
    }
  }

 private:
  void ClampPosition() {
    if (position_ < 0) position_ = 0;
    if (position_ > static_cast<int>(text_.size())) position_ = static_cast<int>(text_.size());
  }

  // Waits for one key with the cursor on the cell of the current position. Returns false when
  // WaitInput refused, after the beep that any unusable key gets.
  bool Wait(int cursor_size, std::string& key) {
    int16_t cursor_row = row_;
    int16_t cursor_column = static_cast<int16_t>(column_ + position_);
    const int16_t size = static_cast<int16_t>(cursor_size);
    int16_t buttons = 0;
    int16_t mouse_row = 0;
    int16_t mouse_column = 0;
    kurs::WaitInput(cursor_row, cursor_column, size, kWaitFlags, buttons, mouse_row, mouse_column,
                    colour_, page_, key);
    if (key.size() >= 3) {
      RefusalBeep();
      return false;
    }
    return true;
  }

  void Type(char c) {
    if (position_ >= length_) {
      RefusalBeep();
      return;
    }
    std::string shown;
    if (ReadInsertState() == InsertState::kInsert) {
      shown = c + text_.substr(static_cast<std::size_t>(position_));
      // A full field loses its last character.
      if (position_ + static_cast<int>(shown.size()) > length_) shown.pop_back();
      text_ = text_.substr(0, static_cast<std::size_t>(position_)) + shown;
    } else {
      if (position_ == static_cast<int>(text_.size())) {
        text_ += c;
      } else {
        text_[static_cast<std::size_t>(position_)] = c;
      }
      shown = std::string(1, c);
    }
    ++position_;
    if (!hidden_) Print(shown, column_ + position_ - 1);
  }

  // In overwrite mode nothing is deleted: Backspace only moves the cursor and Del does nothing.
  void DeleteAtPosition() {
    if (ReadInsertState() == InsertState::kOverwrite) return;
    const auto at = static_cast<std::size_t>(position_);
    std::string shown = (at + 1 <= text_.size() ? text_.substr(at + 1) : std::string()) + " ";
    text_ = text_.substr(0, std::min(at, text_.size())) + shown.substr(0, shown.size() - 1);
    // The rest moves one cell left and the cell freed at its end is blanked.
    if (!hidden_) Print(shown, column_ + position_);
  }

  std::string& text_;
  int16_t row_;
  int16_t column_;
  int length_;
  int16_t colour_;
  bool hidden_;
  int16_t background_;
  int16_t page_;
  int position_ = 0;
};

}  // namespace

void EditField(std::string& text, const int16_t& row, const int16_t& column, const int16_t& width,
               const int16_t& colour, const int16_t& background, const int16_t& page,
               int16_t& status) {
  status = 0;
  if (colour < 0 || colour > 31 || background < 0 || background > 15) {
    status = kBadColour;
    return;
  }
  if (page > 3 || page < -9) {
    status = kBadPage;
    return;
  }
  const int length = std::abs(static_cast<int>(width));
  if (width == 0 || (width < 0 && static_cast<int>(text.size()) > length)) {
    status = kBadWidth;
    return;
  }

  Field field(text, row, column, length, colour, background, page);
  field.Clear();
  if (width > 0) text.clear();
  field.ShowTextFromStart();
  // Keys typed ahead of the field are dropped.
  while (!platform::ReadKey().empty()) {
  }
  status = field.Run();
}

}  // namespace poin
