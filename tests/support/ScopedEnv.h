#pragma once
#include <QByteArray>
#include <QString>

namespace zvk::test {

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QString& value) : m_name(name), m_old(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value.toLocal8Bit());
  }
  ~ScopedEnv() {
    if (m_wasSet) qputenv(m_name, m_old); else qunsetenv(m_name);
  }
  void set(const QString& value) { qputenv(m_name, value.toLocal8Bit()); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  QByteArray m_old;
  bool m_wasSet;
};

}  // namespace zvk::test
