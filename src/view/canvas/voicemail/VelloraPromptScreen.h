#pragma once
// What the initialise and prompt update screens share: the four prompt languages of the
// settings, the prompt files in the install folder, the restore request that sends them and
// the progress of that transfer file by file.
#include <array>

#include "view/canvas/voicemail/VelloraScreen.h"

namespace zvk {

class VelloraPromptScreen : public VelloraScreen {
  Q_OBJECT
 public:
  static constexpr int NUM_LANGS = 4;
  VelloraPromptScreen(const VelloraContext& context, const QString& statusPrefix, const QString& picture,
                      QWidget* parent);

  // The prompt file of a language: install folder, file prefix, then `version` (or "remove")
  // and ".vrp". The settings give the prefix and the version: only plain names are taken, and
  // the file must lie in the install folder; none otherwise.
  static std::optional<QString> promptFile(const QString& installDir, const QString& prefix, const QString& version);

  QStringList getImportFileNames() const { return m_importFileNames; }
  int getImportCount() const { return m_importCount; }

 protected:
  // Sends the restore request of the chosen files; true when accepted and the transfer runs.
  bool processLanguageRestore(const QString& refusalLog);
  // The status of file i of the transfer ("Installing English (Language 1 of 2)").
  virtual QString fileStatus(int index) const = 0;
  void appStateEvent(int state) override;
  void transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) override;

  QStringList m_langNames, m_langFiles, m_langVersions;
  QStringList m_importFileNames;
  int m_importCount = 0;
  int m_fileIndex = -1;
};

}  // namespace zvk
