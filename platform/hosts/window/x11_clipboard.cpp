#include "platform/hosts/window/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// How long the program waits at its end for a clipboard manager to take the text.
constexpr int kHandOverMs = 2000;

// A program that asked for the clipboard may be gone before the answer reaches it; writing to
// its window is then an error, which on this connection is of no consequence. Errors of other
// connections (the window library's) go to the handler that was there before.
Display* g_clipboard_display = nullptr;
XErrorHandler g_previous_handler = nullptr;

int IgnoreOwnErrors(Display* display, XErrorEvent* error) {
  if (display == g_clipboard_display) return 0;
  return g_previous_handler != nullptr ? g_previous_handler(display, error) : 0;
}

// UTF-8 to ISO 8859-1, which is what STRING means; characters beyond it become '?'.
std::string Latin1Of(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    uint32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out += code <= 0xFF ? static_cast<char>(code) : '?';
    i += length;
  }
  return out;
}

}  // namespace

// The connection is served by a thread of its own, so that other programs get the text at once
// whatever the program is doing; only that thread uses the connection. The program's side
// hands it new text and waits for the answer.
struct X11Clipboard::Connection {
  Display* display = nullptr;
  Window window = 0;
  Atom clipboard = None;
  Atom targets = None;
  Atom utf8_string = None;
  Atom text_atom = None;
  Atom manager = None;
  Atom save_targets = None;
  Atom property = None;
  int wake[2] = {-1, -1};
  std::thread thread;

  std::mutex mutex;
  std::condition_variable answered;
  std::string text;      // what the clipboard offers
  std::string new_text;  // handed over by the program, not yet taken
  uint64_t asked = 0;    // SetText calls so far
  uint64_t done = 0;     // of them carried out
  bool owned = false;    // the desktop's clipboard is ours
  bool stopping = false;

  void Wake() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake[1], &byte, 1);
  }

  void Answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // Old programs name no property; the target's name is used then.
    const Atom into = request.property != None ? request.property : request.target;
    std::string offered;
    bool owned_now = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      offered = text;
      owned_now = owned;
    }
    if (request.selection == clipboard && owned_now) {
      if (request.target == targets) {
        const Atom list[] = {targets, utf8_string, XA_STRING, text_atom};
        XChangeProperty(display, request.requestor, into, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list), 4);
        reply.property = into;
      } else if (request.target == utf8_string) {
        XChangeProperty(display, request.requestor, into, utf8_string, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()),
                        static_cast<int>(offered.size()));
        reply.property = into;
      } else if (request.target == XA_STRING || request.target == text_atom) {
        // TEXT lets the owner choose; STRING suits a colour's text.
        const std::string latin1 = Latin1Of(offered);
        XChangeProperty(display, request.requestor, into, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(latin1.data()),
                        static_cast<int>(latin1.size()));
        reply.property = into;
      }
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
  }

  // Serves one event; true when it is the manager's answer to the hand-over.
  bool Handle(XEvent& event) {
    if (event.type == SelectionRequest) {
      Answer(event.xselectionrequest);
    } else if (event.type == SelectionClear && event.xselectionclear.selection == clipboard) {
      // Another program copied something: the clipboard is no longer ours.
      std::lock_guard<std::mutex> lock(mutex);
      owned = false;
    } else if (event.type == SelectionNotify && event.xselection.selection == manager) {
      return true;
    }
    return false;
  }

  void Run() {
    const int x_fd = ConnectionNumber(display);
    for (;;) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        Handle(event);
      }
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (done != asked) {
          text = new_text;
          XSetSelectionOwner(display, clipboard, window, CurrentTime);
          owned = XGetSelectionOwner(display, clipboard) == window;
          done = asked;
          answered.notify_all();
        }
        if (stopping) break;
      }
      // Events read in while asking who owns the clipboard are served before sleeping.
      if (XEventsQueued(display, QueuedAlready) > 0) continue;
      pollfd fds[2] = {{x_fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      if (poll(fds, 2, -1) > 0 && (fds[1].revents & POLLIN) != 0) {
        char bytes[64];
        [[maybe_unused]] const ssize_t got = read(wake[0], bytes, sizeof bytes);
      }
    }
    HandOver(x_fd);
  }

  // The clipboard manager protocol: the manager is asked to save our targets, fetches the text
  // from us as any program would, and answers when it has it.
  void HandOver(int x_fd) {
    bool owned_now = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      owned_now = owned;
    }
    if (!owned_now || XGetSelectionOwner(display, manager) == None) return;
    XConvertSelection(display, manager, save_targets, property, window, CurrentTime);
    XFlush(display);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandOverMs);
    for (;;) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (Handle(event)) return;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return;
      pollfd fd{x_fd, POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left));
    }
  }
};

X11Clipboard::X11Clipboard() = default;

X11Clipboard::~X11Clipboard() {
  if (!connection_) return;
  Connection& c = *connection_;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    c.stopping = true;
  }
  c.Wake();
  if (c.thread.joinable()) c.thread.join();
  XDestroyWindow(c.display, c.window);
  XCloseDisplay(c.display);
  XSetErrorHandler(g_previous_handler);
  g_clipboard_display = nullptr;
  close(c.wake[0]);
  close(c.wake[1]);
}

bool X11Clipboard::Open(std::string& error) {
  auto c = std::make_unique<Connection>();
  c->display = XOpenDisplay(nullptr);
  if (c->display == nullptr) {
    error = "the display cannot be opened for the clipboard";
    return false;
  }
  if (pipe(c->wake) != 0) {
    XCloseDisplay(c->display);
    error = "no pipe for the clipboard";
    return false;
  }
  Display* display = c->display;
  // A window that is never shown, only to own the clipboard and receive the answers.
  c->window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  c->clipboard = XInternAtom(display, "CLIPBOARD", False);
  c->targets = XInternAtom(display, "TARGETS", False);
  c->utf8_string = XInternAtom(display, "UTF8_STRING", False);
  c->text_atom = XInternAtom(display, "TEXT", False);
  c->manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
  c->save_targets = XInternAtom(display, "SAVE_TARGETS", False);
  c->property = XInternAtom(display, "TINTO_CLIPBOARD", False);
  XFlush(display);
  g_clipboard_display = display;
  g_previous_handler = XSetErrorHandler(IgnoreOwnErrors);
  c->thread = std::thread([connection = c.get()] { connection->Run(); });
  connection_ = std::move(c);
  return true;
}

bool X11Clipboard::SetText(const std::string& text, std::string& error) {
  if (!connection_) {
    error = "no connection to the display";
    return false;
  }
  Connection& c = *connection_;
  std::unique_lock<std::mutex> lock(c.mutex);
  c.new_text = text;
  const uint64_t ticket = ++c.asked;
  c.Wake();
  c.answered.wait(lock, [&c, ticket] { return c.done >= ticket; });
  if (!c.owned) {
    error = "the display gave the clipboard to another program";
    return false;
  }
  return true;
}

std::string X11Clipboard::GetText() {
  if (!connection_) return "";
  std::lock_guard<std::mutex> lock(connection_->mutex);
  return connection_->owned ? connection_->text : "";
}

}  // namespace platform
