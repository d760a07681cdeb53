#pragma once
// A text field whose whole text must have a given shape: a time format, a format of numeric
// parts ("{0,number,integer}.{1,number,integer}..." for an address) with a range for each of up
// to four parts, or a second regular expression. The whole text must fit the format, so an
// address field never takes "1.2.3.4.5" and a three-part time never takes a fourth part.
#include <array>
#include <optional>

#include "view/panes/fields/TextFieldDocument.h"

namespace zvk {

class FormattedTextFieldDocument : public TextFieldDocument {
  Q_OBJECT
 public:
  enum class Kind { PartPattern, ParseFormat, PartFormat };

  // Kind::PartPattern: a regular expression; Kind::ParseFormat: a time format such as "HH:mm";
  // Kind::PartFormat: a part format, parts in 0-255 unless ranges are given.
  FormattedTextFieldDocument(const FieldRule& rule, QWidget* parent, Kind kind, const QString& format);
  FormattedTextFieldDocument(const FieldRule& rule, QWidget* parent, const QString& partFormat,
                             const std::array<int, 4>& partMaximums, const std::array<int, 4>& partMinimums);

  bool validateInput(const QString& text) override;

 private:
  bool partsInRange(const QString& text) const;

  Kind m_kind;
  QString m_format;
  std::array<int, 4> m_partMin{0, 0, 0, 0};
  std::array<int, 4> m_partMax{255, 255, 255, 255};
};

}  // namespace zvk
