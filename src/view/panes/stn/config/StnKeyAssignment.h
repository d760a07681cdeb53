#pragma once
// Keys that take a function and its data, as the station's feature keys and a DSS console's
// keys do: the function row (Function Type, its data, "Record to My Mailbox", the schedule),
// the grid of keys and the keys held. The user chooses a function and its data, then presses
// keys; each key takes them, an extension key keeping the logical port its extension names
// now, and the data moves on. Each key of a stored entry is read on its own with the
// feature-key codec. What differs between the pages (which numbering programs an extension
// is looked up in, how a port is shown again, how the data steps on) comes in as rules.
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <log4cxx/logger.h>
#include <memory>
#include <optional>

#include "view/panes/stn/config/StnFeatureKeyCodec.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace zvk {

class FieldReader;
class StnKeyGrid;
class ZVKPage;

class StnKeyAssignment {
 public:
  struct Rules {
    // The numbering programs the extension of a key of this function is looked up in, in
    // order; empty for a function whose data is no extension.
    std::function<QStringList(int code)> extensionPrograms;
    // The extension an extension key's logical port names now; nothing when none does.
    std::function<std::optional<QString>(int code, int port)> extensionOf;
    // Moves the data field on after a key took its data.
    std::function<void(int code)> stepData;
    // Whether an extension no station has is logged ("port not found") when a key is given
    // it or shown again.
    bool logMissingPort = false;
  };
  // Fixed sizes of the function row's controls; an empty size leaves the control free, a
  // size without a height fixes its width only.
  struct RowSizes {
    QSize function, dataLabel, data, mailbox, schedule;
  };

  StnKeyAssignment(ZVKPage& page, log4cxx::LoggerPtr log, int keys, Rules rules);
  ~StnKeyAssignment();
  StnKeyAssignment(const StnKeyAssignment&) = delete;
  StnKeyAssignment& operator=(const StnKeyAssignment&) = delete;

  int keyCount() const { return m_count; }
  const StnFeatureKey& keyAt(int number) const { return m_keys.at(number - 1); }
  const QList<StnFeatureKey>& keys() const { return m_keys; }
  const StnKeyFunctions* functions() const { return m_functions.get(); }

  // Takes the function table and makes the function row in `frame`, offering `names`.
  QHBoxLayout* buildRow(std::unique_ptr<StnKeyFunctions> functions, const QStringList& names, QWidget* frame,
                        const RowSizes& sizes = {});
  // Makes the grid of keys in `frame`, rows of six; a pressed key takes the row's function.
  StnKeyGrid* buildGrid(QWidget* frame);
  // The controls built, null before buildRow / buildGrid and after forget().
  QComboBox* function = nullptr;
  QLabel* dataLabel = nullptr;
  QLineEdit* data = nullptr;
  QCheckBox* mailbox = nullptr;
  QLabel* scheduleLabel = nullptr;
  QComboBox* schedule = nullptr;
  StnKeyGrid* grid = nullptr;

  // The code of the function chosen, -1 when none can be.
  int chosenCode() const;
  // The key takes the row's function and data.
  void press(int number);
  // Reads every key of the entry the reader holds; a key whose field is short stays as it was.
  void load(const FieldReader& in, const StnFeatureKeyCodec::DataTextLookup& dataText);
  // Extension keys show the extension their port names now.
  void showExtensions();
  void show(int number);
  // Every key back to unassigned; with `shown`, the grid shows it.
  void clearKeys(bool shown);
  // The controls are gone (the page was cleared): forgets them, the keys and the functions.
  void forget();

 private:
  ZVKPage& m_page;
  log4cxx::LoggerPtr m_log;
  int m_count;
  Rules m_rules;
  std::unique_ptr<StnKeyFunctions> m_functions;
  QList<StnFeatureKey> m_keys;
};

}  // namespace zvk
