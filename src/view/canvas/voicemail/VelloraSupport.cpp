/*
 * Answers extension and port look-ups from a mapping table, opens boxes and choosers through
 * replaceable function objects, and holds the progress, text, path and WAV size rules. Extension
 * look-ups read the table as it stands, so changed numbering shows only after refresh has run. The
 * function objects are shared by the whole process and receive their defaults during static
 * initialisation; a replacement stays in force until restoreDefaults runs or another is assigned.
 */
#include "view/canvas/voicemail/VelloraSupport.h"

#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <cmath>

#include "model/voicemail/WavHdrUtil.h"
#include "utils/Log.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

namespace {
const QStringList kNumberingProgs{QStringLiteral("1311"), QStringLiteral("1315"), QStringLiteral("1317")};

StationMappingRef toRef(const StationMappingInfo& info) {
  return StationMappingRef{info.getProgItemNumber(), info.getNumber(), info.getStationExt(), info.getStationName()};
}
}  // namespace

// Takes the numbering programs one by one. A program the source no longer gives loses its old
// entries, so stale extensions can't be found; without a source the table stays as it is.
void VelloraStationMapping::refresh() {
  if (!m_items) return;
  for (const QString& prog : kNumberingProgs) {
    if (ZVKProgItemPtr item = m_items(prog)) m_table.updateStationMappings(item);
    else m_table.removeStationMappingByProgItemNum(prog);
  }
}

std::optional<StationMappingRef> VelloraStationMapping::getStationMappingByExtProgItem(int extension,
                                                                                       const QString& progNum) const {
  const auto info = m_table.getStationMappingByExtProgItem(extension, progNum);
  if (!info) return std::nullopt;
  return toRef(*info);
}

std::optional<StationMappingRef> VelloraStationMapping::getStationMappingByExt(int extension) const {
  const auto info = m_table.getStationMappingByExt(extension);
  if (!info) return std::nullopt;
  return toRef(*info);
}

// A program counts as present when the table has entries for it or, failing that, when the source
// gives an item, even one that has put no stations in the table.
bool VelloraStationMapping::hasProgItem(const QString& progNum) const {
  return !m_table.getStationMappingByProgItemNum(progNum).empty() || (m_items && m_items(progNum));
}

// The port is worked out by StationMappingInfo, so the reference is turned back into one. Its
// constructor takes the program number last, while StationMappingRef holds it first.
int VelloraStationMapping::logicalPort(const StationMappingRef& mapping) const {
  return StationMappingInfo(mapping.number, mapping.extension, mapping.name, mapping.progNum).getLogicalPort();
}

std::optional<int> VelloraStationMapping::logicalPortOfExtension(int extension) const {
  const auto info = m_table.getStationMappingByExt(extension);
  if (!info) return std::nullopt;
  return info->getLogicalPort();
}

// ---- boxes and choosers ----

std::function<VelloraUi::Answer(QWidget*, const QString&, const QString&)> VelloraUi::question;
std::function<void(QWidget*, const QString&)> VelloraUi::information;
std::function<VelloraUi::Choice(QWidget*, bool, const QString&, const QString&)> VelloraUi::chooseFile;

void VelloraUi::restoreDefaults() {
  question = [](QWidget* owner, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
    // Plain text keeps markup characters in a message, such as those in a file name, from being
    // rendered.
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(QMessageBox::NoButton);
    const int r = box.exec();
    if (r == QMessageBox::Yes) return Answer::Yes;
    if (r == QMessageBox::No) return Answer::No;
    return Answer::Closed;
  };
  information = [](QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Message"), text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  };
  chooseFile = [](QWidget* owner, bool save, const QString& folder, const QString& nameFilter) {
    QFileDialog dialog(owner, QString(), folder, nameFilter + QStringLiteral(";;All Files (*)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program adds the extension itself, and only while its filter is chosen.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    Choice c;
    // A dismissed chooser gives the default Choice: not chosen, an empty path, and the filter
    // still counted as current.
    if (dialog.exec() != QDialog::Accepted) return c;
    c.chosen = true;
    c.path = dialog.selectedFiles().value(0);
    c.filterCurrent = dialog.selectedNameFilter() == nameFilter;
    return c;
  };
}

namespace {
// Runs the defaults before main. It must stay below the definitions of the three function objects,
// since initialisation within a file goes from top to bottom.
const bool kDefaultsSet = (VelloraUi::restoreDefaults(), true);
}

// ---- rules ----

namespace vellora {

// An unknown total (zero or less) gives 0 and leaves `over` false. Otherwise 1 of 8 is 12.5 and
// gives 13, 999 of 1000 is 99.9 and gives 99 so that unfinished work doesn't read as complete, and
// 9 of 8 gives 100 with `over` set.
int percentOf(qint64 done, qint64 total, bool* over) {
  if (over) *over = false;
  if (total <= 0) return 0;
  const double p = static_cast<double>(done) / static_cast<double>(total) * 100.0;
  if (p > 100.0) {
    if (over) *over = true;
    return 100;
  }
  if (p == 100.0) return 100;
  if (p > 99.5) return 99;
  return static_cast<int>(std::floor(p + 0.5));
}

// The division drops the remainder: 1,234,567 bytes give "1,205" and 1,023 give "0". The fixed
// locale keeps the comma whatever the system's language.
QString kilobytes(qint64 bytes) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(bytes / 1024); }

// Four is the least width, filled with zeros: 26 becomes "001a".
QString hex4(int port) { return QStringLiteral("%1").arg(port, 4, 16, QLatin1Char('0')).toLower(); }

// Differs from QString::trimmed, which would also remove Unicode spaces such as the no-break
// space. Text made only of blanks comes out empty.
QString stripBlanks(const QString& text) {
  int begin = 0;
  int end = static_cast<int>(text.size());
  while (begin < end && text.at(begin).unicode() <= 32) ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 32) --end;
  return text.mid(begin, end - begin);
}

QString folderSeparator() { return QStringLiteral("/"); }

bool endsWithSeparator(const QString& name) { return name.endsWith(u'/') || name.endsWith(u'\\'); }

// The colon makes a drive-relative name such as "C:greeting" count as having a folder.
bool hasFolderPart(const QString& name) { return name.contains(u'/') || name.contains(u'\\') || name.contains(u':'); }

// Without a separator both searches give -1, so the cut starts at 0 and the whole name is
// returned; a path ending in a separator gives an empty string.
QString lastComponent(const QString& path) {
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(cut + 1);
}

QString fileNamePattern() { return QStringLiteral("[^\\x00-\\x1f\\x7f]*"); }

bool sameCode(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

ZVK_DEFINE_LOGGER(mbLogger, "ZVKVelloraCanvas")

ExtensionCheck checkExtension(const QString& text, const QStringList& programs, VelloraStationMapping* mapping,
                              QWidget* parent, const QString& label) {
  ExtensionCheck result;
  StationExtensionDocument document(FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"), label),
                                    parent, programs, 0, 999, mapping);
  TextFieldInputVerifier verifier(&document);
  // The verifier works on a line edit, so the text is put into one that is never shown.
  QLineEdit probe;
  probe.setText(text);
  if (!verifier.verify(&probe)) return result;
  // Set before the port is looked up, so a caller can tell a refused number (not verified) from an
  // accepted one without a mapping (verified, no port).
  result.verified = true;
  bool ok = false;
  const int number = text.toInt(&ok);
  if (ok && mapping) result.port = mapping->logicalPortOfExtension(number);
  if (!result.port) LOG4CXX_ERROR(mbLogger(), "Mapping not found for StartMB: " << text);
  return result;
}

std::optional<qint64> declaredWavLength(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray head = file.read(12);
  if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return std::nullopt;
  const auto* b = reinterpret_cast<const uchar*>(head.constData() + 4);
  // The size is stored lowest byte first: 24 08 00 00 in hexadecimal is 2,084, giving a length of
  // 2,092. The top byte is widened to unsigned before the shift, which could otherwise reach the
  // sign bit of an int.
  const quint32 chunk = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<quint32>(b[3]) << 24);
  // The 8 bytes are the "RIFF" mark and the size field, which the chunk size leaves out. Adding in
  // 64 bits keeps a size near the 32-bit limit from wrapping.
  return static_cast<qint64>(chunk) + 8;
}

std::optional<WavSize> autoAttendantSize(const QString& path) {
  const std::optional<WavFile> wav = WavFile::open(path);
  const std::optional<qint64> length = declaredWavLength(path);
  // Both readings are needed: the opened file for its encoding, the header for the declared
  // length.
  if (!wav || !length) return std::nullopt;
  WavSize result;
  // A recording written through a pipe declares no length: its size is the file's own.
  result.size = wav->lengthUnknown ? wav->fileLength : *length;
  switch (wav->format.encoding) {
    case AudioFormat::Encoding::PCM_SIGNED:
    case AudioFormat::Encoding::PCM_UNSIGNED:
      // Halves the whole length, header included: 2,092 becomes 1,046. The other encodings keep
      // their size.
      result.size /= 2;
      result.tag = 1;
      break;
    case AudioFormat::Encoding::ULAW:
      result.tag = 7;
      break;
    case AudioFormat::Encoding::ALAW:
      result.tag = 6;
      break;
    default:
      result.tag = 0;
  }
  return result;
}

// Neither button is checked here, so the caller sets the first choice. The box owns the buttons,
// their group and the layout; `card` and `autoAtt` are valid only while it lives.
QGroupBox* buildMediaBox(const QString& title, QWidget* parent, QRadioButton*& card, QRadioButton*& autoAtt,
                         Qt::Orientation orientation) {
  auto* box = new QGroupBox(title, parent);
  // The casts give both branches one type, which the conditional operator needs.
  QBoxLayout* column = orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                                                   : static_cast<QBoxLayout*>(new QHBoxLayout(box));
  card = new QRadioButton(QStringLiteral(" Vellora Card "), box);
  autoAtt = new QRadioButton(QStringLiteral(" Built-In (Internal) Auto-Attendant Only "), box);
  auto* group = new QButtonGroup(box);
  group->addButton(card);
  group->addButton(autoAtt);
  column->addWidget(card);
  column->addWidget(autoAtt);
  // The stretch takes up the spare width, keeping the two buttons together at the start of the
  // row.
  if (orientation == Qt::Horizontal) column->addStretch(1);
  return box;
}

}  // namespace vellora
}  // namespace zvk
