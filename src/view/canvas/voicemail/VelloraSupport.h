#pragma once
// What the voice-mail screens and dialogs share: the controller and the mailbox look-ups
// they work with, the boxes and choosers they open (replaceable, so tests answer them), and
// the small rules every one of them applies (progress percentage, mailbox texts, names).
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "view/mapping/StationMappingTable.h"
#include "view/panes/fields/IStationMapping.h"

class QWidget;

class QGroupBox;
class QRadioButton;
class QWidget;

namespace zvk {

class IVelloraController;
class ZVKAdminApp;

// The station-mapping table of the numbering programs 1311, 1315 and 1317, rebuilt from
// the configuration's items whenever the screens have fetched the numbering plan again.
class VelloraStationMapping : public IStationMapping {
 public:
  using ItemSource = std::function<ZVKProgItemPtr(const QString& progNumber)>;
  explicit VelloraStationMapping(ItemSource items = {}) : m_items(std::move(items)) {}
  void refresh();
  StationMappingTable& table() { return m_table; }

  std::optional<StationMappingRef> getStationMappingByExtProgItem(int extension,
                                                                  const QString& progNum) const override;
  std::optional<StationMappingRef> getStationMappingByExt(int extension) const override;
  bool addStationMapping(int, int, const QString&, const QString&, bool) override { return false; }
  bool addStationMapping(int, const QString&, const QString&, const QString&) override { return false; }
  bool hasProgItem(const QString& progNum) const override;
  int logicalPort(const StationMappingRef& mapping) const override;
  // The logical port of an extension in any numbering program.
  std::optional<int> logicalPortOfExtension(int extension) const;
  std::optional<QString> getExtByIntegerLogicalPort(const QString& port, const QStringList& programs) const {
    return m_table.getExtByIntegerLogicalPort(port, programs);
  }

 private:
  ItemSource m_items;
  StationMappingTable m_table;
};

// What a screen or dialog works with.
struct VelloraContext {
  IVelloraController* controller = nullptr;
  VelloraStationMapping* mapping = nullptr;
  // Owner of the choosers and boxes (the main window); null: the screen's own window.
  QWidget* frame = nullptr;
  // Keeps the controller side and the mapping alive as long as a screen holds the context.
  std::shared_ptr<void> keepAlive;
  // The application object the screen base listens to (null in tests).
  ZVKAdminApp* owner = nullptr;
};

// The boxes and choosers; each has a real default and can be replaced (tests).
struct VelloraUi {
  enum class Answer { Yes, No, Closed };
  // A Yes/No question box.
  static std::function<Answer(QWidget* owner, const QString& title, const QString& text)> question;
  // An information box with the platform's standard title.
  static std::function<void(QWidget* owner, const QString& text)> information;
  // A file chooser: `save` or open, starting in `folder`, with the name filter; gives the chosen
  // path (empty: nothing chosen) and whether the filter was still the current one.
  struct Choice {
    bool chosen = false;
    QString path;
    bool filterCurrent = true;
  };
  static std::function<Choice(QWidget* owner, bool save, const QString& folder, const QString& nameFilter)> chooseFile;
  static void restoreDefaults();
};

namespace vellora {

// The progress rule: rounded halves up to 99.5 %, 99 just below 100, 100 at and above it
// (`over` is set above 100).
int percentOf(qint64 done, qint64 total, bool* over = nullptr);
// Whole kilobytes with the thousands grouped as "1,205".
QString kilobytes(qint64 bytes);
// A logical port as four lower-case hexadecimal digits.
QString hex4(int port);
// Strips the characters of code 32 and below from both ends.
QString stripBlanks(const QString& text);
// Folder separator of this platform and whether a name ends with one (the folder only).
QString folderSeparator();
bool endsWithSeparator(const QString& name);
bool hasFolderPart(const QString& name);
// The part after the last separator.
QString lastComponent(const QString& path);
// A file-name field's rule: any printable character, 1 to 256 of them.
QString fileNamePattern();
// The "FF" success code and the other codes, compared without regard to case.
bool sameCode(const QString& a, const char* b);

// The "media" choice both mailbox grids show: the Vellora card or the built-in auto-attendant.
// The two media one above the other, or side by side (a screen short of height).
QGroupBox* buildMediaBox(const QString& title, QWidget* parent, QRadioButton*& card, QRadioButton*& autoAtt,
                         Qt::Orientation orientation = Qt::Vertical);

}  // namespace vellora
}  // namespace zvk

namespace zvk::vellora {
// Checks a typed mailbox number against the numbering programs through an extension
// document and its verifier (a refusal logs "Invalid input: " and the reason) and gives the
// logical port of its mapping; none when refused or unmapped ("Mapping not found for
// StartMB: " is logged for the latter, unless `quietMissing`).
struct ExtensionCheck {
  bool verified = false;
  std::optional<int> port;
};
ExtensionCheck checkExtension(const QString& text, const QStringList& programs, VelloraStationMapping* mapping,
                              QWidget* parent, const QString& label = QStringLiteral("Extension "));
}  // namespace zvk::vellora

namespace zvk::vellora {
// The length of a WAV file as its RIFF header declares it (chunk size + 8); none when the
// file has no RIFF header.
std::optional<qint64> declaredWavLength(const QString& path);
// The size compared with the built-in auto attendant's limits: halved for linear PCM, which
// is sent as 8-bit µ-law; and the format tag logged with it (1 PCM, 7 µ-law, 6 A-law, 0).
struct WavSize {
  qint64 size = 0;
  int tag = 0;
};
std::optional<WavSize> autoAttendantSize(const QString& path);
}  // namespace zvk::vellora
