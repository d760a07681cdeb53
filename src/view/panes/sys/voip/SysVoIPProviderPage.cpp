/*
 * Edits two VoIP provider setups and the WAN address, moving them between stored programs and
 * widgets. Program items arrive one at a time in loadValues, and 1830 replaces the built-in
 * provider rows. The chosen provider decides the registration types offered, the default domain
 * and which boxes are enabled; the registration type then decides whether the credentials show.
 * Because a provider change rewrites the domain, 1832 has to be loaded after 1830 and 1831. Saving
 * joins 1831, 1832 and, where it may be written, 1104 into one document. Codes the boxes cannot
 * show are remembered on load and written back.
 */
#include "view/panes/sys/voip/SysVoIPProviderPage.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ModProgInfo.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/FormattedTextFieldDocument.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/sys/voip/SysVoIPAddress.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

// Besides the page's own messages, this logger is handed to FieldReader::expect by the loaders.
ZVK_DEFINE_LOGGER(logger, "SysVoIPProviderPage")

namespace {
const QString kProfileNames = QStringLiteral("1811");
const QString kProviderTable = QStringLiteral("1830");
const QString kService = QStringLiteral("1831");
const QString kRegistration = QStringLiteral("1832");
const QString kWan = QStringLiteral("1104");
const QString kAscii = QStringLiteral("\\p{ASCII}*");
const QString kAsciiDesc = QStringLiteral(" ASCII characters");
const QString kCommon = QStringLiteral("Common");
// The position of a text is its stored code: 0 None, 1 Common, 2 Per Line. loadValues indexes this
// list with the code it reads, and regTypeHex has to give the same numbers back.
const QStringList kRegTypes{QStringLiteral("None"), kCommon, QStringLiteral("Per Line")};

// Entries count from 0 while the group titles count from 1, so index 0 is Provider 1.
QString entryOf(int p) { return ZVKMsg::int2hex4(p); }

// An absent field and an empty one both come back as an empty string; callers that must keep the
// shown text when the field is absent ask has() first.
QString textOf(const FieldReader& in, const char* field) {
  return in.dataString(QLatin1String(field)).value_or(QString());
}

// An absent number comes back as -1, so callers test for zero or more before using it as an index
// or code.
qint64 numberOf(const FieldReader& in, const char* field) { return in.number(QLatin1String(field)).value_or(-1); }

// The registration type code a type text writes.
QString regTypeHex(const QString& type) {
  // Any text other than the two named ones, an empty box included, gives code 0, the same as
  // "None".
  return ZVKMsg::int2hex2(type == kCommon ? 1 : type == QLatin1String("Per Line") ? 2 : 0);
}
}  // namespace

// These rows serve until 1830 is loaded. The columns follow fields 01 to 05 of an 1830 entry:
// name, registration set, two flags that enable the domain and proxy boxes, and default domain. A
// row's position is the number saved in 1831 field 01, so reordering rows would change which
// provider a stored number selects.
const std::vector<SysVoIPProviderPage::ProviderRow>& SysVoIPProviderPage::builtInProviders() {
  static const std::vector<ProviderRow> rows{
      {"Generic SIP", 4, true, true, ""},   {"Reserved 1", 0, false, false, ""},
      {"ZVK SIP", 2, false, false, ""},     {"Broadvox", 3, false, false, "sip.broadvox.net"},
      {"Comm Partners", 1, false, true, "sip.commpartners.us"},
      {"Excel", 0, false, false, ""},       {"Skype", 1, false, false, ""},
      {"Voxitas", 2, false, false, ""},     {"Xchange", 1, false, false, ""},
      {"Windstream", 0, false, false, ""},  {"Vitelity", 1, false, false, ""},
      {"BandTel", 1, false, false, ""},     {"ATC", 0, false, false, ""},
      {"Jetwave", 1, false, false, ""},     {"nexVortex", 1, false, false, ""},
      {"Vintalk", 0, false, false, ""}};
  return rows;
}

// Turns a provider row's set number into the choices offered. The first text matters:
// providerChanged falls back on it when the earlier choice is not in the new set. Set 0 and any
// unknown number offer "None" alone.
QStringList SysVoIPProviderPage::registrationTypes(int set) {
  switch (set) {
    case 1: return {kCommon};
    case 2: return {QStringLiteral("Per Line")};
    case 3: return {QStringLiteral("None"), kCommon};
    case 4: return kRegTypes;
    default: return {QStringLiteral("None")};
  }
}

SysVoIPProviderPage::SysVoIPProviderPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  // 1811 and 1830 are only read by this page; writeValues sends 1831 and 1832, and saveValues adds
  // 1104 when wanWritable allows it.
  for (const QString& prog : {kProfileNames, kProviderTable, kService, kRegistration, kWan}) addProgNum(prog);
}

// ---------------------------------------------------------------- building

void SysVoIPProviderPage::buildControls() {
  // Must come before buildProvider, which fills the provider boxes from m_providers.
  m_providers = builtInProviders();
  // The final providerChanged leads to showCredentials, which copies these texts into the new
  // fields, so anything left in them would appear there.
  for (Provider& p : m_p) p.user_.clear(), p.password_.clear();
  boxLayout()->addSpacing(5);
  buildProvider(0);
  boxLayout()->addSpacing(5);
  buildProvider(1);
  boxLayout()->addSpacing(5);

  auto* wan = new QGroupBox(QStringLiteral(" WAN Address (1104) "), this);
  wan->setFixedSize(800, 60);
  auto* row = new QHBoxLayout(wan);
  row->addWidget(new QLabel(QStringLiteral("WAN Address "), wan));
  row->addSpacing(17);
  m_wanIPFld = new QLineEdit(wan);
  m_wanIPFld->setObjectName(QStringLiteral("WAN Address "));
  m_wanIPFld->setFixedSize(110, 22);
  installFieldRule(m_wanIPFld,
                   new FormattedTextFieldDocument(
                       FieldRule(0, 15, QStringLiteral("[0-9.]*"), QStringLiteral(" ip characters"),
                                 QStringLiteral("WAN IP address")),
                       m_wanIPFld,
                       QStringLiteral("{0,number,integer}.{1,number,integer}.{2,number,integer}.{3,number,integer}"),
                       {255, 255, 255, 255}, {0, 0, 0, 0}));
  if (undoMediator()) undoMediator()->registerDocument(m_wanIPFld, this);
  // A typed address is written even when none was loaded.
  connect(m_wanIPFld, &QLineEdit::textEdited, this, [this]() { m_wanKnown = true; });
  row->addWidget(m_wanIPFld);
  auto* note = new QLabel(QStringLiteral("Required for Service Providers:   ATC, CommPartners and Windstream"), wan);
  QFont italic(QStringLiteral("Arial"), 11);
  italic.setItalic(true);
  note->setFont(italic);
  row->addWidget(note, 1);
  boxLayout()->addWidget(wan);
  boxLayout()->addStretch();
  // Brings the new boxes in line with the first provider row. It runs last because it walks both
  // providers and needs the widgets of each.
  providerChanged();
}

void SysVoIPProviderPage::buildProvider(int index) {
  Provider& p = m_p[index];
  // The suffix keeps the object names of the two groups apart, for example "User 1" and "User 2".
  const QString n = QString::number(index + 1);
  auto* box = new QGroupBox(" Provider " + n + "       IP Service (1831) / IP Line Registration (1832) ", this);
  box->setFixedSize(800, 164);
  auto* grid = new QGridLayout(box);
  auto text = [&](const char* name, int width, int maxLength, const char* label) {
    auto* f = new QLineEdit(box);
    f->setObjectName(QLatin1String(name) + n);
    f->setFixedSize(width, 22);
    installFieldRule(f, new TextFieldDocument(FieldRule(0, maxLength, kAscii, kAsciiDesc, QLatin1String(label)), f));
    if (undoMediator()) undoMediator()->registerDocument(f, this);
    // Every text field made here gets the filter, but eventFilter reacts only to the user and
    // password fields.
    f->installEventFilter(this);
    return f;
  };
  auto combo = [&](const char* name, const QStringList& items) {
    auto* c = new QComboBox(box);
    c->setObjectName(QLatin1String(name) + n);
    c->addItems(items);
    if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(c, this);
    return c;
  };
  QStringList names;
  for (const ProviderRow& row : m_providers) names << row.name;
  p.provider = combo("Service Provider ", names);
  p.provider->setMaxVisibleItems(15);
  p.description = text("Description ", 280, 40, "Provider Description ");
  p.server = text("Server Address ", 280, 64, "Server Address ");
  p.domain = text("Domain ", 280, 64, "Domain ");
  p.regType = combo("Registration Type ", kRegTypes);
  p.proxy = text("Proxy Address ", 280, 64, "Proxy Address ");
  p.user = text("User ", 160, 24, "User ");
  p.password = new QLineEdit(box);
  p.password->setObjectName("Password " + n);
  p.password->setFixedSize(160, 22);
  // A secret: masked echo, and its document never quotes or logs the text.
  installFieldRule(p.password, new PwdTextDocument(FieldRule(0, 24, kAscii, kAsciiDesc, QStringLiteral("Password ")),
                                                   p.password));
  if (undoMediator()) undoMediator()->registerDocument(p.password, this);
  p.password->installEventFilter(this);
  p.profile = combo("Profile ", {"1", "2", "3", "4"});
  p.profileName = new QLineEdit(box);
  p.profileName->setObjectName("Name " + n);
  p.profileName->setReadOnly(true);
  p.profileName->setFixedSize(140, 22);

  // Each tuple is one grid row: the row number, then two pairs of label and widget. The loop hides
  // the second label of row 2 by that number, so moving the proxy address to another row means
  // changing the test as well.
  const QList<std::tuple<int, const char*, QWidget*, const char*, QWidget*>> rows{
      {0, "Service Provider ", p.provider, "Description ", p.description},
      {1, "Server Address ", p.server, "Domain ", p.domain},
      {2, "Registration Type ", p.regType, "Proxy Address ", p.proxy},
      {3, "User ", p.user, "Password ", p.password},
      {4, "Profile ", p.profile, "Name ", p.profileName}};
  for (const auto& [r, l1, c1, l2, c2] : rows) {
    grid->addWidget(new QLabel(QLatin1String(l1), box), r, 0);
    grid->addWidget(c1, r, 1, Qt::AlignLeft);
    auto* second = new QLabel(QLatin1String(l2), box);
    grid->addWidget(second, r, 2);
    grid->addWidget(c2, r, 3, Qt::AlignLeft);
    if (r == 2) second->hide();
  }
  // Hidden, yet still in use: loadValues fills it from 1832 field 08 and writeValues sends its
  // text back, so a stored proxy address survives a save.
  p.proxy->hide();
  grid->setColumnStretch(3, 1);
  boxLayout()->addWidget(box);

  // activated fires when the user picks an item, not when code sets the index. Code that changes a
  // box therefore calls the matching method itself, as loadValues does with providerChanged.
  connect(p.provider, &QComboBox::activated, this, [this]() { providerChanged(); });
  connect(p.regType, &QComboBox::activated, this, [this]() { regTypeChanged(); });
  connect(p.profile, &QComboBox::activated, this, [this]() { updateProfileNames(); });
}

bool SysVoIPProviderPage::eventFilter(QObject* watched, QEvent* event) {
  // The copy has to happen before regTypeChanged next fills the fields from user_ and password_;
  // otherwise freshly typed text would be replaced by the older one.
  if (event->type() == QEvent::FocusOut) {
    // The user and password typed become the provider's own, whatever its type.
    for (Provider& p : m_p) {
      if (watched == p.user) p.user_ = p.user->text();
      if (watched == p.password) p.password_ = p.password->text();
    }
  }
  // The event is passed on rather than consumed, so the field still handles its own loss of focus.
  return ZVKPage::eventFilter(watched, event);
}

// ---------------------------------------------------------------- provider and type

void SysVoIPProviderPage::providerChanged() {
  for (Provider& p : m_p) {
    // The boxes do not exist before buildControls or after clearPage.
    if (!p.provider) return;
    // The text is kept, not the index, because the index differs between sets: "Common" is 0 in
    // set 1 but 1 in sets 3 and 4.
    const QString kept = p.regType->currentText();
    int index = p.provider->currentIndex();
    // A blank box means the stored number lies past the list. lastProvider holds that number, and
    // once a longer 1830 table is loaded its row is found here.
    if (index == -1) index = p.lastProvider;
    else p.lastProvider = index;
    const bool known = index >= 0 && index < providerCount();
    const ProviderRow row = known ? m_providers[index] : ProviderRow{};
    p.regType->clear();
    p.regType->addItems(registrationTypes(row.registrationSet));
    const int keptAt = p.regType->findText(kept);
    p.regType->setCurrentIndex(keptAt >= 0 ? keptAt : 0);
    // Replaces whatever the domain box held, a loaded 1832 domain included. This is why 1832 must
    // be loaded later than the programs that lead here.
    p.domain->setText(row.defaultDomain);
    p.domain->setEnabled(row.domain);
    p.proxy->setEnabled(row.proxy);
  }
  // Refilling the type boxes in code raises no activated signal, so the credentials have to be
  // brought up to date explicitly.
  regTypeChanged();
}

// The two fields are a view of user_ and password_, which this method never changes. The read-only
// state is also a signal to writeValues: text in a read-only field is not taken as the user's.
void SysVoIPProviderPage::showCredentials(Provider& p, bool common) {
  // Only a "Common" registration uses them; the remembered texts stay either way.
  p.user->setText(common ? p.user_ : QString());
  p.password->setText(common ? p.password_ : QString());
  p.user->setReadOnly(!common);
  p.password->setReadOnly(!common);
}

void SysVoIPProviderPage::regTypeChanged() {
  for (Provider& p : m_p) {
    if (!p.regType) return;
    showCredentials(p, p.regType->currentText() == kCommon);
  }
  update();
}

// Looks up the names of the selected profiles in the 1811 item held by the application. With no
// such item, or no entry for a profile, the name already shown stays.
void SysVoIPProviderPage::updateProfileNames() {
  ZVKProgItemPtr names = app() ? app()->getProgItem(kProfileNames) : nullptr;
  if (!names) return;
  for (Provider& p : m_p) {
    // The box index is the last digit of the entry: profile 3 has index 2 and reads entry "0002".
    const FieldReader in(names, "000" + QString::number(p.profile->currentIndex()));
    if (in.hasEntry()) p.profileName->setText(textOf(in, "01"));
  }
}

// ---------------------------------------------------------------- loading

void SysVoIPProviderPage::loadProviderTable(const ZVKProgItemPtr& item) {
  // Read before the boxes are cleared below, since clearing drops the selection.
  const int kept[2] = {m_p[0].provider->currentIndex(), m_p[1].provider->currentIndex()};
  m_providers.clear();
  for (int i = 0; i < 100; ++i) {
    const FieldReader in(item, ZVKMsg::int2hex4(i));
    // Stopping at the first gap keeps each row's position equal to its entry number; skipping a
    // gap would shift every later provider.
    if (!in.hasEntry()) break;
    in.expect(logger(), 3);
    // A missing set number reads as -1 and becomes 0, which offers "None" alone; a missing flag
    // reads as -1 and so counts as off.
    m_providers.push_back({textOf(in, "01"), static_cast<int>(std::max<qint64>(0, numberOf(in, "02"))),
                           numberOf(in, "03") > 0, numberOf(in, "04") > 0, textOf(in, "05")});
  }
  QStringList names;
  for (const ProviderRow& row : m_providers) names << row.name;
  for (int i = 0; i < 2; ++i) {
    m_p[i].provider->clear();
    m_p[i].provider->addItems(names);
    // Filling an empty combo box selects its first item, so the index is always set again. One
    // past the new list becomes -1, and lastProvider still carries the number.
    m_p[i].provider->setCurrentIndex(kept[i] < providerCount() ? kept[i] : -1);
  }
  providerChanged();
}

void SysVoIPProviderPage::loadValues(const ZVKProgItemPtr& item) {
  // Changes not yet saved win over incoming data: a modified page ignores the item.
  if (!item || isModified()) return;
  const QString prog = item->getProgItemNumber();
  const bool supported = !(app() && app()->isProgNotSupported(prog));
  if (prog == kProfileNames) {
    updateProfileNames();
  } else if (prog == kProviderTable) {
    loadProviderTable(item);
  } else if (prog == kService) {
    for (int i = 0; i < 2; ++i) {
      const FieldReader in(item, entryOf(i));
      if (!in.hasEntry()) continue;
      in.expect(logger(), 3);
      Provider& p = m_p[i];
      const qint64 index = numberOf(in, "01");
      if (index >= 0) {
        // Set before providerChanged, which uses it when the box goes blank. With 16 rows and a
        // stored 20, the box shows nothing, lastProvider is 20, and a save writes 20 again.
        p.lastProvider = static_cast<int>(index);
        p.provider->setCurrentIndex(index < providerCount() ? static_cast<int>(index) : -1);
        providerChanged();
      }
      if (in.has(QStringLiteral("02"))) p.description->setText(textOf(in, "02"));
      const qint64 profile = numberOf(in, "03");
      // Profiles are stored from 1 and indexed from 0: a stored 3 selects index 2 and is written
      // as 3 again.
      if (profile >= 0) p.profile->setCurrentIndex(profile >= 1 && profile <= 4 ? static_cast<int>(profile) - 1 : 0);
      // A profile 0 or past the list shows as profile 1 and goes back as it was held.
      if (const auto hex = in.hex(QStringLiteral("03")))
        unshown().noteWritten(p.profile, *hex, ZVKMsg::int2hex2(p.profile->currentIndex() + 1));
    }
    // The selected profiles may just have changed, so the names are looked up again.
    updateProfileNames();
  } else if (prog == kRegistration) {
    for (int i = 0; i < 2; ++i) {
      const FieldReader in(item, entryOf(i));
      if (!in.hasEntry()) continue;
      in.expect(logger(), 7);
      Provider& p = m_p[i];
      if (in.has(QStringLiteral("01"))) p.server->setText(textOf(in, "01"));
      const qint64 type = numberOf(in, "02");
      if (type >= 0 && type <= 2) {
        // The search covers only the types of the current provider, so the provider has to be
        // loaded first. A stored 2 under set 3 is not found, because that set has no "Per Line".
        const int at = p.regType->findText(kRegTypes[static_cast<int>(type)]);
        if (at >= 0) p.regType->setCurrentIndex(at);
      }
      // A type past the list, or one the provider's types lack, leaves the box as it was and
      // goes back as it was held.
      if (const auto hex = in.hex(QStringLiteral("02")))
        unshown().noteWritten(p.regType, *hex, regTypeHex(p.regType->currentText()));
      // Remembered whatever the type is, so credentials the page does not show still go back in a
      // save.
      p.user_ = textOf(in, "03");
      p.password_ = textOf(in, "04");
      // Goes by the stored code, not the box text. If the code is past the list while the box
      // still reads "Common", the fields stay empty and read-only, and writeValues leaves the
      // remembered texts alone.
      showCredentials(p, type == 1);
      if (in.has(QStringLiteral("05"))) p.domain->setText(textOf(in, "05"));
      if (in.has(QStringLiteral("08"))) p.proxy->setText(textOf(in, "08"));
    }
  } else if (prog == kWan && supported) {
    if (const auto wan = recordFields(item).bytes(QStringLiteral("09"))) {
      const QString address = voipaddress::fromBytes(*wan);
      LOG4CXX_DEBUG(logger(), "wan: " << address);
      m_wanIPFld->setText(address);
      // setText raises no textEdited, so the flag is set by hand; without it wanWritable would
      // keep a loaded address out of the save.
      m_wanKnown = true;
    }
  }
}

// ---------------------------------------------------------------- saving

bool SysVoIPProviderPage::wanWritable() const {
  // With no address loaded or typed, the empty box says nothing about the stored value and must
  // not overwrite it.
  if (!m_wanKnown || !m_wanIPFld->isEnabled()) return false;
  if (app() && app()->isProgNotSupported(kWan)) return false;
  const std::optional<ModProgInfo> info = app() ? app()->getModProgNotSupported(kWan) : std::nullopt;
  return !(info && info->isFldNotSupported(QStringLiteral("09")));
}

bool SysVoIPProviderPage::saveValues() {
  bool saved = true;
  if (isModified()) {
    auto* verifier = m_wanIPFld->findChild<TextFieldInputVerifier*>();
    if (focusWidget() == m_wanIPFld && verifier && !verifier->shouldYieldFocus(m_wanIPFld)) {
      // A refused address is no success: the user stays on the page.
      saved = false;
    } else {
      PageFragment voip(QLatin1String(PageCatalogue::PROG_GROUP_SYSVOIP), QStringLiteral("2"));
      writeValues(voip);
      QByteArray text = voip.toBytes();
      // The two renderings must be changed in step. The records include the passwords, so only the
      // toLogText form goes to the logger, while the bytes go to updateProgItem.
      QByteArray logged = voip.toLogText();
      if (wanWritable()) {
        PageFragment config(QLatin1String(PageCatalogue::PROG_GROUP_SYSCONFIG), QStringLiteral("1"));
        // Two-digit counts for the program and its entry; the address's length is its width.
        config.item(kWan, QStringLiteral("01")).entry(QStringLiteral("0000"), QStringLiteral("01"));
        FieldWriter(config, kWan).hex(QStringLiteral("09"), voipaddress::toHex(m_wanIPFld->text(), "wan IP: "));
        // One Data-file holding both groups.
        const QByteArray tail = QByteArrayLiteral("</Data-file>");
        // Cuts one fragment down to its group, from the first "<Prog-group" up to the closing
        // Data-file tag, so it can be added inside the other document.
        auto groupOf = [](const QByteArray& whole) {
          const qsizetype start = whole.indexOf("<Prog-group");
          return whole.mid(start, whole.lastIndexOf("</Data-file>") - start);
        };
        // Removes the closing tag by length alone, which relies on both renderings ending exactly
        // with it; the tag is put back after the second group.
        text.chop(tail.size());
        logged.chop(tail.size());
        text += groupOf(config.toBytes()) + tail;
        logged += groupOf(config.toLogText()) + tail;
      }
      LOG4CXX_DEBUG(logger(), "Save XML: " << logged);
      if (configArea() && configArea()->updateProgItem(getProgNums(), text)) {
        LOG4CXX_DEBUG(logger(), "Saved values on SysVoIPProviderPage");
        // Cleared only on success: after a failed update the page still counts as modified, and
        // the next save tries again.
        setModified(false);
      } else {
        LOG4CXX_DEBUG(logger(), "Values did not get saved from SysVoIPProviderPage");
        saved = false;
      }
    }
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  return saved;
}

void SysVoIPProviderPage::writeValues(PageFragment& out) {
  // Both programs keep two-digit length texts, the counts of programs and entries too.
  out.item(kService, QStringLiteral("02"));
  FieldWriter service(out, kService, LengthText::TwoDigitsLower);
  for (int i = 0; i < 2; ++i) {
    const Provider& p = m_p[i];
    // A blank box writes the number it could not show instead of -1.
    const int provider = p.provider->currentIndex() >= 0 ? p.provider->currentIndex() : p.lastProvider;
    // The count must match the fields chained below: three here and six for each 1832 entry.
    // Adding or dropping a field means changing its count too.
    out.entry(entryOf(i), QStringLiteral("03"));
    service.number(QStringLiteral("01"), provider)
        .text(QStringLiteral("02"), p.description->text())
        .hex(QStringLiteral("03"), unshown().storedOr(p.profile, ZVKMsg::int2hex2(p.profile->currentIndex() + 1)));
  }
  out.item(kRegistration, QStringLiteral("02"));
  FieldWriter registration(out, kRegistration, LengthText::TwoDigitsLower);
  for (int i = 0; i < 2; ++i) {
    Provider& p = m_p[i];
    const QString type = p.regType->currentText();
    // Fields left empty and read-only by a held type the box cannot show are no user's texts.
    if (type == kCommon && !p.user->isReadOnly()) {
      // A save can come while the cursor is still in one of these fields, before any focus-out has
      // copied its text.
      p.user_ = p.user->text();
      p.password_ = p.password->text();
    }
    out.entry(entryOf(i), QStringLiteral("06"));
    registration.text(QStringLiteral("01"), p.server->text())
        .hex(QStringLiteral("02"), unshown().storedOr(p.regType, regTypeHex(type)))
        .text(QStringLiteral("03"), p.user_)
        .text(QStringLiteral("04"), p.password_)
        .text(QStringLiteral("05"), p.domain->text())
        .text(QStringLiteral("08"), p.proxy->text());
  }
}

// ---------------------------------------------------------------- enabling

void SysVoIPProviderPage::enableProgControls(bool enable, const QString& progNumber) {
  // Without the address box the page is not built, and the proxy pointers would be null as well.
  if (!m_wanIPFld) return;
  bool state = enable && !(app() && app()->isProgNotSupported(progNumber));
  auto fieldMissing = [this](const QString& prog, const char* field) {
    const std::optional<ModProgInfo> info = app() ? app()->getModProgNotSupported(prog) : std::nullopt;
    return info && info->isFldNotSupported(QLatin1String(field));
  };
  if (progNumber == kWan) {
    // The program may be supported while this one field is not; either case disables the box, and
    // wanWritable then refuses to write 1104.
    if (fieldMissing(kWan, "09")) state = false;
    m_wanIPFld->setEnabled(state);
  } else if (progNumber == kRegistration) {
    if (fieldMissing(kRegistration, "08")) state = false;
    for (Provider& p : m_p) p.proxy->setEnabled(state);
  }
}

void SysVoIPProviderPage::clearPage() {
  // Resets the pointers to null, which the checks in providerChanged, regTypeChanged and
  // enableProgControls depend on.
  m_p = {};
  m_wanIPFld = nullptr;
  // After a rebuild the address must be loaded or typed again before it can be written.
  m_wanKnown = false;
  ZVKPage::clearPage();
}

}  // namespace zvk
