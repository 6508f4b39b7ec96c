// The whole palette editor on the headless machine, fed any sequence of keys, mouse moves,
// clicks, toggles and pauses decoded from the input. Whatever the user does, the program must
// never reach a runtime error (its error routine would end it with status 1) nor crash.
//
// Each run starts straight in the editor: the start-up screen takes no input, and skipping it
// makes a run cheap enough for long inputs, a whole session each, to be tried by the thousand.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"
#include "platform/runtime/session.h"
#include "platform/runtime/traps.h"
#include "tinto/program.h"

namespace {

using platform::KeyMods;
using platform::PcKey;

struct FuzzKey {
  PcKey key;
  KeyMods mods;
};

constexpr KeyMods kPlain{};
constexpr KeyMods kShift{true, false, false};
constexpr KeyMods kCtrl{false, true, false};
constexpr KeyMods kAlt{false, false, true};

// Every key some screen, mode, field or the help acts on, and a few that nothing should.
constexpr FuzzKey kKeys[] = {
    {PcKey::kEsc, kPlain},    {PcKey::kEnter, kPlain},     {PcKey::kEnter, kCtrl},
    {PcKey::kSpace, kPlain},  {PcKey::kBackspace, kPlain}, {PcKey::kTab, kPlain},
    {PcKey::kLeft, kPlain},   {PcKey::kRight, kPlain},     {PcKey::kUp, kPlain},
    {PcKey::kDown, kPlain},   {PcKey::kLeft, kCtrl},       {PcKey::kRight, kCtrl},
    {PcKey::kLeft, kAlt},     {PcKey::kRight, kAlt},       {PcKey::kHome, kPlain},
    {PcKey::kEnd, kPlain},    {PcKey::kHome, kCtrl},       {PcKey::kEnd, kCtrl},
    {PcKey::kPageUp, kPlain}, {PcKey::kPageDown, kPlain},  {PcKey::kInsert, kPlain},
    {PcKey::kInsert, kAlt},   {PcKey::kDelete, kPlain},    {PcKey::kE, kAlt},
    {PcKey::kV, kAlt},        {PcKey::kH, kAlt},           {PcKey::kF1, kPlain},
    {PcKey::kF6, kPlain},     {PcKey::k0, kPlain},         {PcKey::k5, kPlain},
    {PcKey::k9, kPlain},      {PcKey::kMinus, kPlain},     {PcKey::kPeriod, kPlain},
    {PcKey::kE, kPlain},      {PcKey::kH, kShift},         {PcKey::k7, kShift},
    {PcKey::kO, kPlain},      {PcKey::kF10, kPlain},
};
constexpr std::size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

// Decodes the input into host events: one byte chooses the kind of event, the bytes after it
// its arguments.
void QueueEvents(const uint8_t* data, std::size_t size, platform::HeadlessHost& host) {
  std::size_t i = 0;
  auto next = [&]() -> int { return i < size ? data[i++] : 0; };
  while (i < size) {
    const int kind = next();
    if (kind < 160) {
      const FuzzKey& k = kKeys[static_cast<std::size_t>(kind) % kKeyCount];
      host.Enqueue(platform::KeyPressEvent{k.key, k.mods});
    } else if (kind < 200) {
      const double x = next() * 640.0 / 256;
      const double y = next() * 480.0 / 256;
      host.Enqueue(platform::MouseMoveEvent{x, y});
    } else if (kind < 240) {
      const double x = next() * 640.0 / 256;
      const double y = next() * 480.0 / 256;
      const int which = kind % 4;
      platform::MouseButtonEvent press;
      press.button = which == 1 ? platform::MouseButton::kRight : platform::MouseButton::kLeft;
      press.both_buttons = which == 2;
      press.state = platform::ButtonState::kDown;
      platform::MouseButtonEvent release = press;
      release.state = platform::ButtonState::kUp;
      host.Enqueue(platform::MouseMoveEvent{x, y});
      host.Enqueue(press);
      // Kind 3 holds the button down over a move before letting go.
      if (which == 3) host.Enqueue(platform::MouseMoveEvent{y, x});
      host.Enqueue(release);
    } else if (kind < 250) {
      host.Enqueue(platform::ToggleEvent{
          kind % 2 == 0 ? platform::Toggle::kScrollLock : platform::Toggle::kInsert,
          kind % 4 < 2 ? platform::ToggleState::kOn : platform::ToggleState::kOff});
    } else {
      host.Enqueue(platform::WaitEvent{(kind - 249) * 0.05});
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  platform::ResetVirtualPc();
  platform::HeadlessHost host;
  QueueEvents(data, size, host);
  // When the input runs out the window is closed, as at the end of a replay script.
  host.SetWhenDry(platform::HeadlessHost::WhenDry::kQuit);
  int status = 0;
  {
    const platform::AttachedHost attached(host);
    status = platform::RunProgram(tinto::ProgramWithoutStartupScreen);
  }
  // A status other than 0 means the program met a runtime error: that is a fault to report.
  if (status != 0) std::abort();
  return 0;
}
