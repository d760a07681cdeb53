#include "controller/TemplateReadAhead.h"

#include <QThread>
#include <algorithm>

#include "model/ZVKData.h"
#include "platform/ThreadPriority.h"

namespace zvk {

TemplateReadAhead::TemplateReadAhead(ZVKData& data, std::chrono::milliseconds quiet) : m_data(data), m_quiet(quiet) {}

TemplateReadAhead::~TemplateReadAhead() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_asks.clear();
  }
  m_changed.notify_all();
  if (m_thread) m_thread->wait();
}

void TemplateReadAhead::request(const QString& templatePath, bool forty) {
  if (templatePath.isEmpty()) return;
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return;
    m_lastAsk = std::chrono::steady_clock::now();
    const bool queued = std::any_of(m_asks.begin(), m_asks.end(),
                                    [&](const Ask& a) { return a.path == templatePath && a.forty == forty; });
    if (!queued) m_asks.push_back({templatePath, forty});
  }
  m_changed.notify_all();
  if (!m_thread) {
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start();
  }
}

bool TemplateReadAhead::isIdle() const {
  std::lock_guard lock(m_mutex);
  return m_building.isEmpty() && m_asks.empty();
}

void TemplateReadAhead::run() {
  platform::lowerCurrentThreadPriority();
  for (;;) {
    Ask ask;
    {
      std::unique_lock lock(m_mutex);
      m_building.clear();
      m_changed.wait(lock, [&] { return m_stopping || !m_asks.empty(); });
      // A build woken at once would take the processor from the window while it still
      // shows the open that asked (on one core the scheduler gives even a low thread a
      // slice of its own).
      while (!m_stopping && std::chrono::steady_clock::now() < m_lastAsk + m_quiet)
        m_changed.wait_until(lock, m_lastAsk + m_quiet);
      if (m_stopping) return;
      ask = m_asks.front();
      m_asks.pop_front();
      m_building = ask.path;
    }
    m_data.prepareTemplate(ask.path, ask.forty);
  }
}

}  // namespace zvk
