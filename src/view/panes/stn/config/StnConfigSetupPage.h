#pragma once
// The "Setup" page of a station: type, language and door box (2101), access and PIN (2102),
// ringing (2103), display (2104), audio port (2105), VoIP registration (2106) and the
// station's name (1311 field 02). It shows the VoIP profile's name (1811) and the MAC address
// an IP keyset slot holds for the station (1221, 1222) without writing them.
// The station PIN and the VoIP password are secrets: password echo, password documents, and
// the page's fragment never reaches the log.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "view/panes/stn/config/StnStationPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace zvk {

class TextFieldDocument;

class StnConfigSetupPage : public StnStationPage {
  Q_OBJECT
 public:
  StnConfigSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  bool saveValues() override;
  // Imports the station's entry of its station programs and the name field of 1311; the
  // IP keyset table (1222) and the VoIP profiles (1811) are not the station's, so they stay.
  void loadDefaults() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;

  // The type list of a system type, and the ZVK-40's row of a stored code and code of a row.
  static QStringList typeNames(bool zvk40);
  static int typeRow(int code, bool zvk40);
  static int typeCode(int row, bool zvk40);

 protected:
  // The station's own entry of 1311 is read; the IP keyset table and the profiles are not.
  bool isRecordProgram(const QString& prog) const override;
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  // The control that writes a field of a station program (none for the audio port, kept by
  // its own note).
  QWidget* controlOf(const QString& prog, const QString& field) const;
  // What the controls write of a station program: field -> (hex, how its length is spelled).
  QMap<QString, std::pair<QString, LengthText>> writtenFields(const QString& prog) const;
  // After a load of the program: each control whose save would not write back the stored
  // bytes keeps them.
  void keepUnshown(const QString& prog, const FieldReader& in);
  // A combo box whose row is the stored value minus `offset`; `invalid` names it in the log
  // line of a value past its list (null: no log).
  struct Choice {
    QString prog, field;
    QComboBox* box;
    int offset;
    const char* invalid;
  };
  struct Flag {
    QString prog, field;
    QCheckBox* box;
  };
  struct Text {
    QString prog, field;
    QLineEdit* edit;
  };

  QComboBox* choice(QWidget* parent, const QString& name, const QStringList& items, const QString& prog,
                    const QString& field, int offset, const char* invalid);
  QCheckBox* flag(QWidget* parent, const QString& name, const QString& text, const QString& prog, const QString& field,
                  const QString& tip = QString());
  // A text field with its document; prog empty: not stored through the text list.
  QLineEdit* text(QWidget* parent, const QString& name, const QString& prog, const QString& field,
                  const std::function<TextFieldDocument*(QLineEdit*)>& document);
  bool isZvk40() const;
  bool pagesEnabled() const;
  int doorBoxRow() const { return isZvk40() ? 6 : 10; }
  int audioPortRow() const { return isZvk40() ? 7 : 12; }
  void showProfileName(int row);
  void showAudioExtension();
  void showMac(const QString& text);
  void loadKeysetMac(const ZVKProgItemPtr& item);
  QString audioPortHex() const;

  QList<Choice> m_choices;
  QList<Flag> m_flags;
  QList<Text> m_texts;
  QComboBox* m_type = nullptr;
  QComboBox* m_doorControl = nullptr;
  QComboBox* m_pageRingType = nullptr;
  QComboBox* m_profile = nullptr;
  QComboBox* m_audioType = nullptr;
  QLineEdit* m_name = nullptr;
  QLineEdit* m_aniId = nullptr;
  QLineEdit* m_openCode = nullptr;
  QLineEdit* m_closeCode = nullptr;
  QLineEdit* m_pin = nullptr;
  QLineEdit* m_extension = nullptr;
  QLineEdit* m_profileName = nullptr;
  QLineEdit* m_password = nullptr;
  QLineEdit* m_mac = nullptr;
  QList<QWidget*> m_doorBoxWidgets;
  QList<QWidget*> m_aniWidgets;
  QList<QWidget*> m_audioWidgets;
  int m_dialCodeRow = -1;
  int m_audioPort = -1;
  int m_profileRow = 0;
};

}  // namespace zvk
