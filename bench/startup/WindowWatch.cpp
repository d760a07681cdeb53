// The start-up benchmark's stopwatch: waits, without polling, until a top-level window whose
// title begins with the given text is mapped and has drawn into itself since it bore that
// title, then prints the wall-clock time of that moment (nanoseconds since the epoch, as
// `date +%s%N` counts) and exits 0: the window as the user first sees it, named and painted.
// A window mapped and named while its program is still busy (an open under way) counts
// only once it paints. It prints "ready" once
// it listens, so that the program to be timed is launched only after that. Exits 1 when the
// display cannot be opened, 2 when the time-out (seconds, default 60) runs out first.
//
// A poll that starts a new X client a hundred times a second costs processor time on the
// very cores the measured program runs on, and more of it the longer the start takes: the
// X server tells us of each new window, each map and each title change instead.
// Usage: zvk_window_watch <title prefix> [time-out seconds]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

namespace {

long long nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000LL + ts.tv_nsec / 1000000;
}

// The window's title: _NET_WM_NAME (UTF-8) where set, else WM_NAME.
std::string titleOf(Display* dpy, Window w, Atom netWmName, Atom utf8) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(dpy, w, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data && type == utf8 && format == 8) {
    title.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data) XFree(data);
  if (!title.empty()) return title;
  char* name = nullptr;
  if (XFetchName(dpy, w, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

bool isMapped(Display* dpy, Window w) {
  XWindowAttributes attrs{};
  return XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }  // a window gone before we looked

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <title prefix> [time-out seconds]\n", argv[0]);
    return 1;
  }
  const std::string prefix = argv[1];
  const long long timeoutMs = (argc > 2 ? std::atoll(argv[2]) : 60) * 1000LL;
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(ignoreErrors);
  const Window root = DefaultRootWindow(dpy);
  const Atom netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  // New top-level windows and their maps; each new one is then watched for title changes.
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
    std::fprintf(stderr, "the display has no DAMAGE extension\n");
    return 1;
  }
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);
  std::printf("ready\n");
  std::fflush(stdout);

  auto matches = [&](Window w) {
    const std::string title = titleOf(dpy, w, netWmName, utf8);
    return title.compare(0, prefix.size(), prefix) == 0 && isMapped(dpy, w);
  };
  // Each new top-level window is watched from its creation, before it can draw: its title
  // changes and every drawing into it. The first drawing after it matched ends the wait.
  std::set<Window> watched;
  std::set<Window> named;  // mapped and bearing the title
  const long long deadline = monotonicMs() + timeoutMs;
  while (true) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      Window candidate = 0;
      if (ev.type == CreateNotify && ev.xcreatewindow.parent == root) {
        const Window w = ev.xcreatewindow.window;
        if (watched.insert(w).second) {
          XSelectInput(dpy, w, PropertyChangeMask);
          XDamageCreate(dpy, w, XDamageReportNonEmpty);
          XSync(dpy, False);
        }
        candidate = w;
      } else if (ev.type == MapNotify && ev.xmap.event == root) {
        candidate = ev.xmap.window;
      } else if (ev.type == PropertyNotify &&
                 (ev.xproperty.atom == netWmName || ev.xproperty.atom == XA_WM_NAME)) {
        candidate = ev.xproperty.window;
      } else if (ev.type == damageEvent + XDamageNotify) {
        const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(ev);
        // Acknowledged, so that the next drawing is reported too.
        XDamageSubtract(dpy, d.damage, None, None);
        if (named.count(d.drawable)) {
          std::printf("%lld\n", nowNs());
          std::fflush(stdout);
          XCloseDisplay(dpy);
          return 0;
        }
      }
      if (candidate && !named.count(candidate) && matches(candidate)) named.insert(candidate);
    }
    const long long left = deadline - monotonicMs();
    if (left <= 0) break;
    pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
    poll(&pfd, 1, static_cast<int>(left));
  }
  std::fprintf(stderr, "no window titled '%s' drawn within %lld s\n", prefix.c_str(), timeoutMs / 1000);
  XCloseDisplay(dpy);
  return 2;
}
