#include "view/canvas/voicemail/ZVKVelloraUpdateCanvas.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "controller/ZVKVelloraHost.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKVelloraUpdateCanvas")

const QStringList& ZVKVelloraUpdateCanvas::opList() {
  static const QStringList l{QStringLiteral("None"), QStringLiteral("Upgrade"), QStringLiteral("Install"),
                             QStringLiteral("Remove")};
  return l;
}
const QStringList& ZVKVelloraUpdateCanvas::opList1() {
  static const QStringList l{QStringLiteral("None"), QStringLiteral("Install")};
  return l;
}
const QStringList& ZVKVelloraUpdateCanvas::opList2() {
  static const QStringList l{QStringLiteral("None"), QStringLiteral("Upgrade"), QStringLiteral("Remove")};
  return l;
}
const QStringList& ZVKVelloraUpdateCanvas::opList3() {
  static const QStringList l{QStringLiteral("None")};
  return l;
}

ZVKVelloraUpdateCanvas::ZVKVelloraUpdateCanvas(const VelloraContext& context, QWidget* parent)
    : VelloraPromptScreen(context, QStringLiteral("Vellora Prompt Update:  "), QStringLiteral("/VelloraUpdate.png"),
                          parent) {
  setObjectName(QStringLiteral("VelloraUpdate"));
}

void ZVKVelloraUpdateCanvas::createForegroundBox() {
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  QGroupBox* description = descriptionBox(
      {QStringLiteral("Prompt Update is used to add or remove prompt languages, and to update versions for the latest "
                      "Vellora features."),
       QStringLiteral("When more than one language is installed, the highest version will determine the available "
                      "features."),
       QStringLiteral("Legacy prompts are required for ZVK System software versions 1 and 2.")});
  column->addWidget(description);
  QGroupBox* langBox = titledBox(QStringLiteral("Prompt Language Selection"));
  auto* langColumn = new QVBoxLayout(langBox);
  m_rtTable = new QTableWidget(NUM_LANGS, 4, langBox);
  m_rtTable->setHorizontalHeaderLabels({QStringLiteral("Languages"), QStringLiteral("Installed Version"),
                                        QStringLiteral("Latest Version"), QStringLiteral("Operation")});
  m_rtTable->verticalHeader()->hide();
  m_rtTable->setFont(QFont(QStringLiteral("Arial"), 11));
  for (int c = 0; c < 4; ++c) m_rtTable->setColumnWidth(c, 100);
  for (int r = 0; r < NUM_LANGS; ++r) {
    m_rtTable->setRowHeight(r, 23);
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem;
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      m_rtTable->setItem(r, c, item);
    }
  }
  m_rtTable->setFixedHeight(23 * NUM_LANGS + m_rtTable->horizontalHeader()->sizeHint().height() + 4);
  langColumn->addWidget(m_rtTable);
  column->addWidget(langBox);
  buildScreen(content);
  connect(m_cancelBtn, &QPushButton::clicked, this, &ZVKVelloraUpdateCanvas::actionButtonPressed);
}

QComboBox* ZVKVelloraUpdateCanvas::operationBox(int row) const {
  return m_rtTable ? qobject_cast<QComboBox*>(m_rtTable->cellWidget(row, 3)) : nullptr;
}

QStringList ZVKVelloraUpdateCanvas::offered(int row) const {
  QStringList items;
  if (QComboBox* box = operationBox(row))
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Each row offers what fits its installed version; a place program 4200 left empty, or no
// answer at all, offers only "None".
void ZVKVelloraUpdateCanvas::fillRows() {
  for (int r = 0; r < NUM_LANGS; ++r) {
    m_rtTable->item(r, 0)->setText(m_langNames.value(r));
    if (m_langInstalledVersions) m_rtTable->item(r, 1)->setText((*m_langInstalledVersions)[r]);
    m_rtTable->item(r, 2)->setText(m_langVersions.value(r));
    const QString installed = m_langInstalledVersions ? (*m_langInstalledVersions)[r] : QString();
    const QStringList& ops = installed.isEmpty()                     ? opList3()
                             : installed == u"Not Installed" ? opList1()
                                                                     : opList2();
    auto* box = new QComboBox(m_rtTable);
    box->addItems(ops);
    box->setCurrentIndex(0);
    connect(box, &QComboBox::currentTextChanged, this, [this] {
      setStatusString(QStringLiteral("Ready"));
      enableSelection();
    });
    m_rtTable->setCellWidget(r, 3, box);
  }
}

void ZVKVelloraUpdateCanvas::create() {
  m_langInstalledVersions = app().getLangPromptInstallVersions();
  m_bCancelled = false;
  if (!isBuilt()) createForegroundBox();
  if (m_vrbProcessingDlg) return;  // a transfer still runs: its rows stay as they are
  fillRows();
  enableSelection();
  setConnectionString();
  if (!isClearTimerRunning() && !m_fromClearTimer) setStatusString(QStringLiteral("Ready"));
}

void ZVKVelloraUpdateCanvas::clearCanvas() { m_langInstalledVersions.reset(); }

void ZVKVelloraUpdateCanvas::setPanelEnabled(bool on) { m_rtTable->setEnabled(on); }

void ZVKVelloraUpdateCanvas::enableSelection() {
  setPanelEnabled(true);
  m_cancelBtn->setText(QStringLiteral("Start"));
  bool chosen = false;
  for (int r = 0; r < NUM_LANGS; ++r)
    if (QComboBox* box = operationBox(r); box && box->currentText().compare(u"None", Qt::CaseInsensitive) != 0)
      chosen = true;
  m_cancelBtn->setEnabled(chosen);
  if (chosen) {
    resetTotalProgressCnt();
    resetTotalProgressBar();
  }
}

QString ZVKVelloraUpdateCanvas::fileStatus(int index) const {
  return m_importOperation.value(index) + m_importLangs.value(index) + QStringLiteral(" (Operation ") +
         QString::number(index + 1) + QStringLiteral(" of ") + QString::number(m_importCount) + u')';
}

void ZVKVelloraUpdateCanvas::actionButtonPressed() {
  if (actionIsCancel()) cancelPressed();
  else start();
}

void ZVKVelloraUpdateCanvas::start() {
  setPanelEnabled(false);
  beginRequest();
  const QString installDir = app().getAppInstallDir();
  m_importFileNames = QStringList(NUM_LANGS, QString());
  m_importLangs = QStringList(NUM_LANGS, QString());
  m_importOperation = QStringList(NUM_LANGS, QString());
  m_importCount = 0;
  for (int r = 0; r < NUM_LANGS; ++r) {
    const QString op = operationBox(r) ? operationBox(r)->currentText() : QString();
    QString verb;
    QString version = m_langVersions.value(r);
    if (op.compare(u"Upgrade", Qt::CaseInsensitive) == 0) verb = QStringLiteral("Upgrading ");
    else if (op.compare(u"Install", Qt::CaseInsensitive) == 0) verb = QStringLiteral("Installing ");
    else if (op.compare(u"Remove", Qt::CaseInsensitive) == 0) {
      verb = QStringLiteral("Removing ");
      version = QStringLiteral("remove");
    } else {
      continue;
    }
    const std::optional<QString> file = promptFile(installDir, m_langFiles.value(r), version);
    if (!file) {
      setStatusString(QStringLiteral("Failed (Invalid Prompt File Setting)"));
      startClearTimer();
      return;
    }
    m_importFileNames[m_importCount] = *file;
    m_importLangs[m_importCount] = m_langNames.value(r);
    m_importOperation[m_importCount] = verb;
    ++m_importCount;
  }
  if (m_importCount == 0) {
    setStatusString(QStringLiteral("Failed (No Languages Selected)"));
    startClearTimer();
    return;
  }
  m_bCancelled = false;
  resetTotalProgressBar();
  if (processLanguageRestore(QStringLiteral("Vellora Prompt Update:  "))) m_cancelBtn->setEnabled(true);
  else startClearTimer();
}

void ZVKVelloraUpdateCanvas::clearTimerDone() {
  m_fromClearTimer = true;
  create();
  m_fromClearTimer = false;
}

}  // namespace zvk
