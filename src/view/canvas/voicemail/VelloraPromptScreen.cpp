/*
 * Sends a list of language prompt files to the system in one restore and shows its progress file
 * by file. A derived screen fills m_importFileNames and m_importCount, then calls
 * processLanguageRestore, which makes the request and starts the transfer. From then on
 * transferEvent follows the size and the file index, asks fileStatus for the text and ends with
 * showOutcome. promptFile builds one file path from the settings and refuses names that would
 * leave the install folder.
 */
#include "view/canvas/voicemail/VelloraPromptScreen.h"

#include <QDir>
#include <QFileInfo>

#include "controller/ZVKVelloraHost.h"
#include "model/IZVKAppState.h"
#include "model/voicemail/VelloraProcessing.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKVelloraPromptCanvas")

VelloraPromptScreen::VelloraPromptScreen(const VelloraContext& context, const QString& statusPrefix,
                                         const QString& picture, QWidget* parent)
    : VelloraScreen(context, statusPrefix, picture, parent) {
  // The settings may hold fewer than NUM_LANGS entries. Each list is padded with empty strings
  // below, so indexes 0 to 3 are valid in all three.
  m_langNames = app().getLangNames();
  m_langFiles = app().getLangFiles();
  m_langVersions = app().getLangVersions();
  while (m_langNames.size() < NUM_LANGS) m_langNames << QString();
  while (m_langFiles.size() < NUM_LANGS) m_langFiles << QString();
  while (m_langVersions.size() < NUM_LANGS) m_langVersions << QString();
}

std::optional<QString> VelloraPromptScreen::promptFile(const QString& installDir, const QString& prefix,
                                                       const QString& version) {
  // Refuses path separators, the colon of a drive, the two dot folders and a NUL character. An
  // empty version passes, which gives just the prefix and ".vrp"; an empty prefix is refused
  // below.
  const auto plain = [](const QString& part) {
    return !part.contains(u'/') && !part.contains(u'\\') && !part.contains(u':') && part != u"." && part != u".." &&
           !part.contains(QChar(0));
  };
  if (installDir.isEmpty() || prefix.isEmpty() || !plain(prefix) || !plain(version)) {
    LOG4CXX_ERROR(logger(), "Prompt file name refused: " << prefix << version);
    return std::nullopt;
  }
  // Both paths are made absolute and cleaned, so the prefix test compares like with like. With
  // folder /opt/app, prefix eng and version 12 the path is /opt/app/eng12.vrp; the part after the
  // folder, eng12.vrp, has no slash and is accepted.
  QString folder = QDir::cleanPath(QFileInfo(installDir).absoluteFilePath());
  const QString path = QDir::cleanPath(folder + u'/' + prefix + version + QStringLiteral(".vrp"));
  if (!path.startsWith(folder + u'/') || path.mid(folder.size() + 1).contains(u'/')) {
    LOG4CXX_ERROR(logger(), "Prompt file outside the install folder: " << path);
    return std::nullopt;
  }
  return path;
}

bool VelloraPromptScreen::processLanguageRestore(const QString& refusalLog) {
  // Another screen's transfer holds the link (a copy's restore started after this screen was
  // opened): the request would go out in the middle of its stream, and these prompt files
  // would take the system's answers from it.
  if (linkInTransfer()) {
    LOG4CXX_ERROR(logger(), refusalLog << "Failed: a transfer holds the link");
    setStatusString(QStringLiteral("Failed (") + VelloraProcessing::busyText() + u')');
    return false;
  }
  // The same two option bytes go into the request and into the transfer built below, so the two
  // describe one operation.
  QByteArray options(2, '\0');
  options[0] = 0x40;
  options[1] = 0x03;
  if (!app().restoreVellora(QStringLiteral("FFFF"), QStringLiteral("FFFF"), options)) {
    const QString code = app().getOperationResultCode();
    // A refusal with no code or with "00" is shown as a missing card; any other code is shown as
    // it is and logged.
    if (code.isEmpty() || vellora::sameCode(code, "00")) {
      setStatusString(QStringLiteral("Failed (Vellora Card not Installed)"));
    } else {
      setStatusString(QStringLiteral("Failed (Rescode = ") + code + u')');
      LOG4CXX_ERROR(logger(), refusalLog << "Failed (Rescode = " << code << ")");
    }
    return false;
  }
  setStatusString(QStringLiteral("Installing Languages"));
  resetTotalProgressCnt();
  resetTotalProgressBar();
  // -1 matches no file, so the first event for file 0 counts as a change and shows that file's
  // status. This has to be set before the transfer starts.
  m_fileIndex = -1;
  beginTransfer(VelloraProcessing::makeRestore(app().transferHost(), m_importFileNames, QStringLiteral("FFFF"),
                                               QStringLiteral("FFFF"), options));
  return m_vrbProcessingDlg != nullptr;
}

// States 9, 10 and 12 leave the status alone here, unlike in the base class, so "Installing
// Languages" stays until the transfer state is reached.
void VelloraPromptScreen::appStateEvent(int state) {
  if (state == 9 || state == 10 || state == 12) return;
  if (state == IZVKAppState::APP_ONLINE_TAR) {
    if (m_vrbProcessingDlg) setStatusString(QStringLiteral("Processing"));
    return;
  }
  resetTotalProgressBar();
  resetTotalProgressCnt();
}

void VelloraPromptScreen::transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) {
  // Events are queued, so one may arrive from a transfer this screen has already let go.
  if (!m_vrbProcessingDlg || transfer != m_vrbProcessingDlg) return;
  const int size = transfer->getFileSizeMax();
  const int index = transfer->getCurrRestoreFileIndex();
  // The index is compared as well as the size, because two files in a row may have the same size.
  // With both at 5000 bytes, the step from index 0 to 1 still updates the status.
  if ((size > 0 && size != m_totalRetrieveCnt) || index != m_fileIndex) {
    m_totalRetrieveCnt = size;
    m_fileIndex = index;
    setTotalProgressBarMax(size);
    if (m_bCancelled) setStatusString(QStringLiteral("Cancelled"));
    else if (index >= 0 && index < m_importCount) setStatusString(fileStatus(index));
  }
  m_totalItemsCnt = static_cast<int>(transfer->getNumBytesRead());
  if (m_totalRetrieveCnt >= 1) {
    bool over = false;
    m_percentReceivedTotal = vellora::percentOf(m_totalItemsCnt, m_totalRetrieveCnt, &over);
    if (over) LOG4CXX_ERROR(logger(), "Percent received over 100!");
    m_totalProgressBar->setFormat(QString::number(m_percentReceivedTotal) + u'%');
    // QProgressBar ignores a value above its maximum, so the count is capped to keep the bar
    // moving to its end.
    m_totalProgressBar->setValue(std::min(m_totalItemsCnt, m_totalProgressBar->maximum()));
  }
  if (!transfer->isVRBOpComplete()) return;
  // The outcome lets this transfer's registration go, and only this one's: the link was
  // free before the end was heard here, and another screen's transfer may hold it now.
  showOutcome(*transfer, QStringLiteral("Complete"), QStringLiteral("Failed"));
}

}  // namespace zvk
