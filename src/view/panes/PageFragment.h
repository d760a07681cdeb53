#pragma once
// The configuration-file fragment a page hands to the controller when it saves: one
// program group holding the page's programs, their entries and their data fields, written
// on one line. Every `length` attribute counts the element's children (data fields: their
// bytes) in lower-case hexadecimal unless the page gives the text itself, since some
// programs keep odd length texts.
// The logged copy (toLogText) writes the bytes of secret fields as "**" each; the fragment
// itself is never altered.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace zvk {

class PageFragment {
 public:
  explicit PageFragment(const QString& groupName, std::optional<QString> length = std::nullopt);

  // Opens a program; the entries and fields that follow belong to it.
  PageFragment& item(const QString& progNumber, std::optional<QString> length = std::nullopt);
  // Opens an entry of the current program ("0000").
  PageFragment& entry(const QString& entryNumber, std::optional<QString> length = std::nullopt);
  // A data field of the current entry from its bytes (written as lower-case hex digits).
  PageFragment& data(const QString& fieldNumber, const QByteArray& bytes, std::optional<QString> length = std::nullopt);
  // A data field given as hexadecimal text (two digits a byte).
  PageFragment& hexData(const QString& fieldNumber, const QString& hex, std::optional<QString> length = std::nullopt);

  QByteArray toBytes() const { return write(false); }
  QByteArray toLogText() const { return write(true); }
  bool isEmpty() const { return m_items.empty(); }

 private:
  struct Field {
    QString number;
    QString hex;
    std::optional<QString> length;
  };
  struct Entry {
    QString number;
    std::optional<QString> length;
    std::vector<Field> fields;
  };
  struct Item {
    QString number;
    std::optional<QString> length;
    std::vector<Entry> entries;
  };
  QByteArray write(bool masked) const;

  QString m_group;
  std::optional<QString> m_length;
  std::vector<Item> m_items;
};

}  // namespace zvk
