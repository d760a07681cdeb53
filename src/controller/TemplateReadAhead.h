#pragma once
// Builds templates' trees ahead of the opens that will want them, on a thread of its own
// at a low priority (platform::lowerCurrentThreadPriority), so the window and an open in
// progress come first, and nothing waits for it (an open that comes before its tree reads
// the template itself). An open that finds a tree built ahead takes it whole (or copies
// it, into a database holding a file already) instead of parsing the template while the
// user waits. A build starts a moment after the last ask (`quiet`), so that the window
// first finishes showing what the ask came from: an open's first page, a close's reset.
#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class QThread;

namespace zvk {

class ZVKData;

class TemplateReadAhead {
 public:
  // Builds into `data`'s template cache (see ZVKData::prepareTemplate); `data` outlives this.
  explicit TemplateReadAhead(ZVKData& data,
                             std::chrono::milliseconds quiet = std::chrono::milliseconds(250));
  // Waits for the tree being built; the ones still asked for are not built.
  ~TemplateReadAhead();
  TemplateReadAhead(const TemplateReadAhead&) = delete;
  TemplateReadAhead& operator=(const TemplateReadAhead&) = delete;

  // Asks for the template's tree, read as the model `forty` names; an ask already queued is
  // not queued again. An empty path is ignored.
  void request(const QString& templatePath, bool forty);
  // Whether nothing is asked for or being built.
  bool isIdle() const;

 private:
  struct Ask {
    QString path;
    bool forty = false;
  };
  void run();

  ZVKData& m_data;
  const std::chrono::milliseconds m_quiet;
  std::chrono::steady_clock::time_point m_lastAsk;  // guarded by m_mutex
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Ask> m_asks;  // guarded by m_mutex
  QString m_building;      // guarded by m_mutex
  bool m_stopping = false;
  std::unique_ptr<QThread> m_thread;
};

}  // namespace zvk
