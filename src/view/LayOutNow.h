#pragma once
// Lays out now what waits to be laid out at the next turn of the event loop.
//
// A widget that changes its size or what it shows has its parents lay it out from the event
// queue, behind any paint asked for before it and behind the window system's first paint of
// a new window: that paint would show widgets where they are about to leave, or leave out
// what was just built, and the window would be painted again a moment later. A step that
// shows a window or builds a page calls this once it is done, so the next paint shows its
// result in place. Widgets just made are polished first (their style applied): a widget
// polished only once it is painted changes as it is painted, and is painted again; and
// their first paint is asked for at once, to be part of the next paint of the window.
namespace zvk {

void layOutNow();

// Within its scope, layOutNow only notes that it was asked, and the scope's end lays out
// once: a step that builds a tab set, its first page and the action bar lays out what they
// all made in one pass, not once as each is made (a tab set laid out with its first tab
// alone is laid out again with all of them). Only for steps that open no window of their
// own while it lasts: a question box shown inside would wait for its layout.
class LayOutOnce {
 public:
  LayOutOnce();
  ~LayOutOnce();
  LayOutOnce(const LayOutOnce&) = delete;
  LayOutOnce& operator=(const LayOutOnce&) = delete;
};

}  // namespace zvk
