#pragma once
// The properties-file format of the settings, preferences, address-book and logging files:
// ISO-8859-1 text, "key=value" / "key: value" / "key value" lines, "#" and "!" comments,
// backslash escapes (\t \n \r \f \uXXXX, and a backslash before any other character),
// and continuation lines ending with an odd number of backslashes.
//
// A set may lie over a set of defaults: a key missing from the set reads as its default,
// and only the set's own entries are written by store().
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QIODevice;

namespace zvk {

class JavaProperties {
 public:
  JavaProperties() = default;
  explicit JavaProperties(std::shared_ptr<const JavaProperties> defaults);

  // The value of the key, looked up in this set, then in the defaults underneath.
  std::optional<QString> getProperty(const QString& key) const;
  QString getProperty(const QString& key, const QString& fallback) const;
  void setProperty(const QString& key, const QString& value);
  bool remove(const QString& key);

  // This set's own entries only (not the defaults).
  bool containsOwn(const QString& key) const { return m_index.contains(key); }
  QStringList ownKeys() const { return m_keys; }
  qsizetype ownSize() const { return m_keys.size(); }
  // Every key that reads as a value, own or default, own keys first.
  QStringList propertyNames() const;

  const std::shared_ptr<const JavaProperties>& defaults() const { return m_defaults; }

  // Reads entries into this set (later lines replace earlier values). A malformed line
  // (a bad \u escape) is skipped; a description naming its file line number, never its
  // text (it may hold a password), is appended to `errors` when given.
  void load(const QByteArray& bytes, QStringList* errors = nullptr);
  // Reads a file; false (with the reason) when it is missing or unreadable.
  bool loadFile(const QString& path, QString* error = nullptr, QStringList* lineErrors = nullptr);

  // The set's own entries in the file format: an optional comment line, the date
  // comment line, then one "key=value" line per entry, in insertion order.
  QByteArray store(const QString& comment = QString(),
                   const QDateTime& when = QDateTime::currentDateTime()) const;

  // The date comment as the format has always written it: "Wed Dec 16 21:21:23 UTC 2026".
  static QString dateComment(const QDateTime& when);
  static QString escapeKey(const QString& key);
  static QString escapeValue(const QString& value);

 private:
  std::shared_ptr<const JavaProperties> m_defaults;
  QStringList m_keys;                 // insertion order
  QHash<QString, QString> m_index;    // key -> value
};

}  // namespace zvk
