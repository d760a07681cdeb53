/*
 * Moves values between stored fields and the controls of the line pages, and builds their rows and
 * blocks. A port field holds both a port and its extension text: load() sets the port and lets
 * refresh() look up the text, while portHex() goes the other way for write(). Codes with no list
 * entry are logged, and the overloads taking UnshownValues hand it the stored hex as well.
 */
#include "view/panes/lines/config/LinePageSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

#include "utils/Log.h"
#include "view/panes/fields/UnshownValues.h"

#include "view/mapping/StationMappingTable.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk::lines {

namespace {
ZVK_DEFINE_LOGGER(logger, "LinePageSupport")

std::optional<long long> bytesNumber(const QByteArray& bytes) {
  if (bytes.isEmpty()) return std::nullopt;
  bool ok = false;
  // The bytes are read high byte first: 01 2C gives 0x012C, which is 300. A number beyond the
  // signed 64-bit range clears ok and gives nothing.
  const long long value = QString::fromLatin1(bytes.toHex()).toLongLong(&ok, 16);
  return ok ? std::optional<long long>(value) : std::nullopt;
}
}  // namespace

std::optional<long long> fieldTailNumber(const FieldReader& in, const QString& field) {
  const auto bytes = in.bytes(field);
  // 01 00 05 gives 5. A field of one byte has an empty tail and gives nothing, not 0.
  return bytes ? bytesNumber(bytes->mid(1)) : std::nullopt;
}

bool expectOneField(const FieldReader& in, const log4cxx::LoggerPtr& log) {
  if (in.count() == 1) return true;
  // Too many fields are logged as too few: the count is read as wrong either way.
  checkFieldCount(log, 0, in.program(), 1);
  return false;
}

void loadFlag(const FieldReader& in, const QString& field, QAbstractButton* box) {
  if (const auto bytes = in.bytes(field)) box->setChecked(*bytes == QByteArray(1, '\x01'));
}

void loadFlag(const FieldReader& in, const QString& field, QAbstractButton* box, UnshownValues& unshown) {
  if (const auto bytes = in.bytes(field)) unshown.check(box, QString::fromLatin1(bytes->toHex()));
}

bool selectIndex(QComboBox* box, long long index) {
  // The range is checked on the wide number, before the cast to int could cut it down to a valid
  // index. With nine entries, 0 to 8 pass.
  if (index < 0 || index >= box->count()) {
    LOG4CXX_ERROR(logger(), "No choice " << index << " in " << box->objectName());
    return false;
  }
  box->setCurrentIndex(static_cast<int>(index));
  return true;
}

bool selectIndex(QComboBox* box, long long index, UnshownValues& unshown, const QString& storedHex) {
  if (unshown.select(box, index, storedHex)) return true;
  LOG4CXX_ERROR(logger(), "No choice " << index << " in " << box->objectName());
  return false;
}

QCheckBox* makeCheck(QWidget* parent, const QString& text, const QString& name) {
  // "&" is shown as written ("Store & Forward"), not taken as a mnemonic.
  auto* box = new QCheckBox(QString(text).replace(QLatin1String("&"), QLatin1String("&&")), parent);
  // The name comes from the text as passed in, with its single "&".
  box->setObjectName(name.isEmpty() ? text : name);
  box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  return box;
}

QComboBox* makeCombo(QWidget* parent, const QStringList& items, const QString& name, int width, int rows) {
  auto* box = new QComboBox(parent);
  box->addItems(items);
  box->setObjectName(name);
  box->setMinimumWidth(width);
  if (rows > 0) box->setMaxVisibleItems(rows);
  return box;
}

QGroupBox* makeBlock(QWidget* parent, const QString& title, QBoxLayout::Direction direction) {
  auto* block = new QGroupBox(title, parent);
  // A layout built on a widget installs itself there, so callers reach it through block->layout()
  // and may cast it to QBoxLayout.
  new QBoxLayout(direction, block);
  return block;
}

void addLabelled(QBoxLayout* row, const QString& label, QWidget* control, int gapAfter) {
  auto* text = new QLabel(label, control->parentWidget());
  text->setBuddy(control);
  row->addWidget(text);
  row->addWidget(control);
  if (gapAfter > 0) row->addSpacing(gapAfter);
}

void PortField::load(StationMappingTable* table, const QString& hex, const log4cxx::LoggerPtr& log) {
  port.clear();
  // Resetting the port and this flag before the early return makes a field loaded with FFFF save
  // as FFFF, not as the port of the entry before.
  shown = true;
  field->clear();
  if (hex.isEmpty() || hex.compare(QLatin1String("FFFF"), Qt::CaseInsensitive) == 0) return;
  port = hex.toLower();
  refresh(table, log);
}

void PortField::refresh(StationMappingTable* table, const log4cxx::LoggerPtr& log) {
  if (port.isEmpty()) return;
  std::optional<QString> ext;
  if (table) ext = table->getExtByLogicalPort(port, progs);
  // A station without an extension has no number to show either.
  shown = ext && !ext->isEmpty();
  if (!shown) LOG4CXX_ERROR(log, "port not found");
  field->setText(ext.value_or(QString()));
}

QString PortField::portHex(StationMappingTable* table, const log4cxx::LoggerPtr& log) {
  const QString ext = field->text().trimmed();
  // A blank field means two things. Port 0123 that no station has left it blank, so 0123 is
  // written back; if 0123 was shown as 205 and the user emptied the field, FFFF is written.
  if (ext.isEmpty()) return !shown && !port.isEmpty() ? port : QStringLiteral("FFFF");
  std::optional<QString> found;
  if (table) found = table->getPortForExtension(ext, progs);
  // The remembered port and the typed text both stay as they were; only the answer is FFFF.
  if (!found) {
    LOG4CXX_ERROR(log, "port not found");
    return QStringLiteral("FFFF");
  }
  port = found->toLower();
  shown = true;
  return port;
}

void PortField::load(StationMappingTable* table, const FieldReader& in, const QString& fieldNumber,
                     const log4cxx::LoggerPtr& log) {
  if (const auto hex = in.hex(fieldNumber)) load(table, *hex, log);
}

void PortField::write(FieldWriter& out, const QString& fieldNumber, StationMappingTable* table,
                      const log4cxx::LoggerPtr& log) {
  out.port(fieldNumber, portHex(table, log));
}

}  // namespace zvk::lines
