#pragma once
// The software version of the configuration and what that release of system software
// lacks: whole programs, single fields of programs it has, and programs it offers only for
// reading. The configuration database owns one; pages ask it before they enable controls,
// the write builders before they build a request. Thread-safe.
#include <QMutex>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "model/tree/ModProgInfo.h"

namespace zvk {

class SoftwareSupport {
 public:
  // Threshold below which program 9001 can only be read.
  static constexpr int kReadOnly9001Below = 0x30300;

  // Sets the version from the main text and, when it is higher, the second text's integer.
  // The display text always comes from the main text. A main text that is not a version
  // clears the display text and leaves the integer as it was.
  void setSystemVersion(const QString& main, const QString& second = QString());
  void clearSystemVersion();
  QString getSystemVersion() const;
  int getSystemVersionInt() const;

  // Adds what the release of the current version integer lacks (see the step table in
  // the .cpp). The lists are not emptied first: a second call appends again.
  void createProgsNotSupported(const QString& versionText);
  void createReadOnlyProgsNotSupported(const QString& versionText);
  void clearNotSupported();

  bool isProgNotSupported(const QString& progNumber) const;
  bool isReadOnlyProgNotSupported(const QString& progNumber) const;
  bool isModProgNotSupported(const QString& progNumber) const;
  // A copy of the first record of the program, or none.
  std::optional<ModProgInfo> getModProgNotSupported(const QString& progNumber) const;
  // Program number of the index-th record; empty text outside the list.
  QString getModProgInfo(int index) const;
  // The index-th whole program; empty text outside the list.
  QString getProgNotSupported(int index) const;
  int getNumNewProgs() const;
  int getNumModProgs() const;
  int getNumReadOnlyNewProgs() const;

  // Snapshots for the completion of a configuration from an older release.
  QStringList progsNotSupported() const;
  std::vector<ModProgInfo> modProgsNotSupported() const;

 private:
  mutable QMutex m_mutex;
  int m_versionInt = 0;
  QString m_versionText = QStringLiteral("");
  QStringList m_progs;
  std::vector<ModProgInfo> m_modProgs;
  QStringList m_readOnlyProgs;
};

}  // namespace zvk
