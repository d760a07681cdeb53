// The voice-mail import screen and its dialog, with WAV files made by sox, against the
// scripted voice-mail restore peer.
#include <QFileInfo>
#include <QtEndian>

#include "VelloraScreenTestSupport.h"
#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/VelloraTar.h"
#include "model/voicemail/WavHdrUtil.h"
#include "view/canvas/voicemail/VelloraImportDlg.h"
#include "view/canvas/voicemail/ZVKVelloraImportCanvas.h"

namespace zvk {
namespace {

using Grid = VelloraImportGrid;

// Drives the import screen as a user would, by key and mouse events, and checks three things: the
// requests the controller records, the entry names the peer receives and the status text the user
// reads. SetUp joins the screen's controller to the peer through the link's responder. Each test
// then makes its own screen, picks a file and a target, and presses the action button. The screen
// holds pointers to ctl and mapping, so it must not outlive the fixture; as a local of the test
// body it goes first.
class ZVKVelloraImportCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A bare file name typed in the screen is completed with this folder, so tests can type
    // "greeting" and find the file they wrote to dir.
    ctl.dataDir = dir.folder();
    test::mapExtension(mapping, 201, QStringLiteral("1311"), 21);  // port 20
    test::mapExtension(mapping, 501, QStringLiteral("1317"), 1);   // port 360
    test::mapExtension(mapping, 505, QStringLiteral("1317"), 5);   // port 364
    // Every entry is let through, and its name is kept in the order of arrival. An import thus
    // leaves the folder first and the voice file second, as in "20/", "20/G02.VRB".
    peer.headerAnswer = [this](const QString& name, char) {
      names << name;
      return VelloraProcessing::DL_CONTINUE;
    };
    // The transfer is looked up at each write and not once here, because none exists until a test
    // starts an import.
    ctl.host.link.setResponder([this](const QByteArray& w) {
      peer.vp = ctl.getVRBProcessDlg();
      return peer.respond(w);
    });
  }
  std::unique_ptr<ZVKVelloraImportCanvas> make() {
    auto screen = std::make_unique<ZVKVelloraImportCanvas>(VelloraContext{&ctl, &mapping, nullptr, {}});
    // Short ticks keep the timed waits brief, such as the one after a refusal before Start can be
    // pressed again.
    screen->setTickMs(2);
    screen->create();
    return screen;
  }
  // Key clicks add to what the field holds, so it is cleared first; the new text then replaces the
  // old.
  static void typeInto(QLineEdit* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
  }
  // The user leaves the field (Tab).
  static void leave(QLineEdit* field) {
    // The event is sent straight to the field, so its handlers have run when this returns and the
    // window needs no real keyboard focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
  }

  test::TempDir dir;
  test::FakeVelloraController ctl;
  VelloraStationMapping mapping;
  test::VelloraUiRecorder ui;
  test::RestorePeer peer;
  QStringList names;
};

// The screen checks, requests and runs the import itself: no dialog form of it is offered.
TEST_F(ZVKVelloraImportCanvasTest, TheScreenOffersOnlyBrowseAndStart) {
  auto s = make();
  s->resize(950, 640);
  s->show();
  EXPECT_EQ(test::shownButtons(s.get()), (QStringList{" Browse ", "Start"}));
  test::saveScreenshot(s.get(), "vellora-import-screen");
}

TEST_F(ZVKVelloraImportCanvasTest, ImportsASoxRecordingIntoAStationGreeting) {
  ASSERT_FALSE(test::soxWav(dir, "greeting.wav", 0.5).isEmpty()) << "sox is needed";
  auto s = make();
  EXPECT_EQ(s->formatLine(0), "No WAV File Selected");
  typeInto(s->fileField(), "greeting");
  leave(s->fileField());
  EXPECT_EQ(s->fileField()->text(), dir.file("greeting.wav")) << "the folder and the extension are added";
  typeInto(s->m_grid.fields[Grid::Station], "201");
  // The index of the button chosen here comes back in the entry name: recording 2 of port 20
  // becomes "20/G02.VRB".
  QTest::mouseClick(s->m_grid.stationRecs[2], Qt::LeftButton);  // "Greeting 2 "
  EXPECT_EQ(s->formatLine(0), "16-bit linear PCM, 8000 Hz, mono");
  s->resize(900, 700);
  test::saveScreenshot(s.get(), "vellora-import");
  ASSERT_TRUE(s->actionButton()->isEnabled());
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  ASSERT_EQ(ctl.requests.size(), 1u);
  EXPECT_EQ(ctl.requests[0].kind, "restore");
  // Mailboxes are requested by port number in four hex digits: extension 201 is port 20, hence
  // 0014. Start and end are equal because a single mailbox is addressed.
  EXPECT_EQ(ctl.requests[0].start, "0014");
  EXPECT_EQ(ctl.requests[0].end, "0014");
  // The length is given because the first byte is zero; read as a C string the expected value
  // would be empty.
  EXPECT_EQ(ctl.requests[0].options, QByteArray("\x00\x01", 2));
  EXPECT_EQ(s->getEntryName(), "20/G02.VRB");
  EXPECT_EQ(ctl.prefs.getProperty("VelloraImport"), dir.folder());
  // The end arrives through events and ticks, so the status is polled until neither running text
  // is left. The exact outcome is checked afterwards, which lets a failure show its own text.
  ASSERT_TRUE(test::settle(*s, [&] { return !s->getStatusString().contains("Progress") &&
                                             !s->getStatusString().contains("Processing"); }));
  EXPECT_EQ(s->getStatusString(), "Vellora Import:  Complete");
  EXPECT_EQ(names, (QStringList{"20/", "20/G02.VRB"}));
}

// A greeting recorded through a pipe (sox ... -t wav - | cat > hello.wav) carries sox's
// "length unknown" in its RIFF and data chunk sizes; the audio up to the end of the file is
// all there. It is taken, measured by that audio against the built-in auto attendant's
// limit, and the system receives every byte of it.
class ZVKVelloraImportPipedTest : public ZVKVelloraImportCanvasTest {
 protected:
  // Makes hello.wav through sox's standard input and output, neither of which it can seek,
  // and imports it with the user's clicks; `choose` picks the target.
  void importPiped(const std::function<void(ZVKVelloraImportCanvas&)>& choose, const QString& entry) {
    const QString onDisk = test::soxWav(dir, "disk.wav", 0.5);
    ASSERT_FALSE(onDisk.isEmpty()) << "sox is needed";
    // Drops the 44-byte WAV header, leaving bare samples to feed to sox.
    const QByteArray audio = dir.read("disk.wav").mid(44);
    // Half a second at 8000 samples a second and 2 bytes a sample is 8000 bytes.
    ASSERT_EQ(audio.size(), 8000);
    // Raw input has no header, so rate, encoding, width and channels must all be spelled out
    // before the first "-". The second "-" sends the WAV to standard output.
    const test::ToolResult streamed = test::runTool(
        QStringLiteral("sox"),
        {"-t", "raw", "-r", "8000", "-e", "signed", "-b", "16", "-c", "1", "-", "-t", "wav", "-"}, {}, audio);
    ASSERT_EQ(streamed.exitCode, 0) << streamed.err.toStdString();
    dir.write("hello.wav", streamed.out);
    ASSERT_EQ(streamed.out.size(), 44 + audio.size());
    // The data chunk's size field sits at offset 40. Read as little-endian it is 0x7ffff000, or
    // 2147479552 bytes, against 8000 really there. If sox wrote the true length, the import below
    // would prove nothing about unknown lengths.
    ASSERT_EQ(streamed.out.mid(40, 4), QByteArray("\x00\xf0\xff\x7f", 4)) << "sox's unknown length";

    auto s = make();
    typeInto(s->fileField(), "hello");
    leave(s->fileField());
    choose(*s);
    EXPECT_EQ(s->formatLine(0), "16-bit linear PCM, 8000 Hz, mono");
    EXPECT_FALSE(s->formatLineRed(0));
    ASSERT_TRUE(s->actionButton()->isEnabled());
    QTest::mouseClick(s->actionButton(), Qt::LeftButton);
    ASSERT_EQ(ctl.requests.size(), 1u) << s->getStatusString().toStdString();
    ASSERT_TRUE(test::settle(*s, [&] { return !s->getStatusString().contains("Progress") &&
                                               !s->getStatusString().contains("Processing"); }));
    EXPECT_EQ(s->getStatusString(), "Vellora Import:  Complete");
    EXPECT_EQ(names, (QStringList{entry.section(u'/', 0, 0) + u'/', entry}));
    // What went over the link: the two headers, 4016 bytes of voice file, the two null blocks.
    QByteArray sent;
    // Archive blocks are exactly 512 bytes long; filtering on that size leaves the shorter
    // protocol writes out of the stream.
    for (const QByteArray& w : ctl.host.link.writes())
      if (w.size() == 512) sent += w;
    // The 4016 bytes of voice file take 8 blocks, the last one padded, so the total is 2 + 8 + 2 =
    // 12.
    ASSERT_EQ(sent.size(), 12 * 512);
    // A tar header keeps the file size in octal at offset 124, and the voice file's header is the
    // second block. 4016 is 7660 in octal; the length of 5 takes in the null that ends the field.
    EXPECT_EQ(sent.mid(512 + 124, 5), QByteArray("7660", 5)) << "16 + 4000 bytes";
    // The expected audio is worked out from the samples given to sox: each 16-bit sample becomes
    // one byte, so 8000 bytes shrink to 4000.
    QByteArray ulaw;
    for (int i = 0; i < audio.size(); i += 2)
      ulaw += static_cast<char>(WavHdrUtil::linearToUlaw(qFromLittleEndian<qint16>(audio.constData() + i)));
    // The voice file starts at 1024, after the two header blocks, with a 16-byte header of its own
    // before the audio.
    EXPECT_EQ(sent.mid(1024, 16), QByteArray("FMT 00040001DATA"));
    EXPECT_EQ(sent.mid(1024 + 16, 4000), ulaw);
  }
};

TEST_F(ZVKVelloraImportPipedTest, ARecordingWrittenThroughAPipeIsImportedWhole) {
  // No recording button is clicked here, and the entry is then G00.
  importPiped([](ZVKVelloraImportCanvas& s) { typeInto(s.m_grid.fields[Grid::Station], "201"); },
              QStringLiteral("20/G00.VRB"));
}

TEST_F(ZVKVelloraImportPipedTest, ARecordingWrittenThroughAPipeFitsTheAutoAttendantByItsAudio) {
  importPiped(
      [](ZVKVelloraImportCanvas& s) {
        // Choosing the auto attendant selects the routing mailbox by itself, which the next line
        // confirms before an extension is typed. Its limit is 120000 bytes: the declared length
        // would be far over it even when halved, while the 4000 bytes of converted audio fit.
        QTest::mouseClick(s.m_grid.autoAtt, Qt::LeftButton);
        ASSERT_TRUE(s.m_grid.kinds[Grid::Routing]->isChecked());
        typeInto(s.m_grid.fields[Grid::Routing], "501");
      },
      QStringLiteral("360/G05.VRB"));
}

// Cancel pressed as the import ends, after the system has taken the recording but before
// the screen has heard of it: the import is shown as done.
TEST_F(ZVKVelloraImportCanvasTest, CancelPressedAsTheImportEndsShowsItComplete) {
  ASSERT_FALSE(test::soxWav(dir, "late.wav", 0.3).isEmpty()) << "sox is needed";
  auto s = make();
  typeInto(s->fileField(), dir.file("late.wav"));
  typeInto(s->m_grid.fields[Grid::Station], "201");
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  ASSERT_EQ(ctl.transfers.size(), 1u);
  // The end event waits for the user-interface thread, which is busy with the click.
  ASSERT_TRUE(test::waitComplete(*ctl.transfers[0]));
  // The screen has not yet handled the end event, so the button still acts as Cancel. Waiting with
  // settle before this click would let the screen learn of the end and the case would be lost.
  ASSERT_TRUE(s->actionButton()->isEnabled());
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(s->getStatusString(), "Vellora Import:  Cancel Requested");
  // Only now does the waiting end event reach the screen, and the transfer's real outcome replaces
  // the cancel text.
  s->drainForTest();
  EXPECT_EQ(s->getStatusString(), "Vellora Import:  Complete");
  EXPECT_EQ(names, (QStringList{"20/", "20/G00.VRB"}));
}

// The format lines name a chosen file's format in plain words, accepted or not; the
// format's internal name stays in the log.
TEST_F(ZVKVelloraImportCanvasTest, FormatLinesDescribeTheFileInPlainWords) {
  struct Case {
    const char* name;
    QStringList sox;  // sox options over 16-bit PCM, 8000 Hz, mono
    const char* shown;
    bool refused;
  };
  // The first three cases cover the accepted encodings. Each of the others departs from them in
  // one respect: channels, rate or sample width.
  const std::vector<Case> cases{
      {"pcm.wav", {}, "16-bit linear PCM, 8000 Hz, mono", false},
      {"ulaw.wav", {"-e", "u-law", "-b", "8"}, "8-bit \u00b5-law, 8000 Hz, mono", false},
      {"alaw.wav", {"-e", "a-law", "-b", "8"}, "8-bit A-law, 8000 Hz, mono", false},
      {"stereo.wav", {"-c", "2"}, "16-bit linear PCM, 8000 Hz, stereo", true},
      {"cd.wav", {"-r", "44100"}, "16-bit linear PCM, 44100 Hz, mono", true},
      {"byte.wav", {"-b", "8", "-e", "unsigned-integer"}, "8-bit unsigned linear PCM, 8000 Hz, mono", true},
  };
  // One screen serves all the cases, so each file must also replace the lines left by the one
  // before.
  auto s = make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(test::soxWav(dir, QLatin1String(c.name), 0.1, c.sox).isEmpty()) << "sox is needed";
    typeInto(s->fileField(), dir.file(QLatin1String(c.name)));
    // Leaving the field makes the screen read the file; no import is started in this test.
    leave(s->fileField());
    EXPECT_EQ(s->formatLine(0), QString::fromUtf8(c.shown));
    EXPECT_EQ(s->formatLineRed(0), c.refused);
    // An accepted file leaves a single space on the second line, not an empty string.
    EXPECT_EQ(s->formatLine(1), c.refused ? "Requires PCM (16-bit), ULAW or ALAW, 8000.0 Hz, mono" : " ");
  }
}

TEST_F(ZVKVelloraImportCanvasTest, SystemRecordingsAndRefusals) {
  ASSERT_FALSE(test::soxWav(dir, "hold.wav", 0.2).isEmpty());
  auto s = make();
  typeInto(s->fileField(), dir.file("hold.wav"));
  QTest::mouseClick(s->m_grid.kinds[Grid::System], Qt::LeftButton);
  QTest::mouseClick(s->m_grid.moh, Qt::LeftButton);
  // Pairs of the system's refusal code and the text shown for it. A code without wording of its
  // own is quoted as it came, and an empty code gives the bare "Failed".
  const std::vector<std::pair<QString, QString>> refusals{{"00", "Failed (Vellora Card not Installed)"},
                                                          {"0F", "Failed (Invalid Mailbox Number)"},
                                                          {"03", "Failed (Rescode = 03)"},
                                                          {"", "Failed"}};
  for (const auto& [code, text] : refusals) {
    // The scripted answer must be queued before the click, since the request takes it during the
    // click.
    ctl.answers.push_back({false, code});
    QTest::mouseClick(s->actionButton(), Qt::LeftButton);
    EXPECT_EQ(s->getStatusString(), "Vellora Import:  " + text);
    ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); })) << "idle again after the ticks";
  }
  ASSERT_EQ(ctl.requests.size(), 4u);
  // Port 400 is 0190 in hex; the announcement further down goes to port 408, which is 0198.
  EXPECT_EQ(ctl.requests[0].start, "0190");
  QTest::mouseClick(s->m_grid.announce, Qt::LeftButton);
  // No scripted answer is left in the queue, and this request is accepted and runs to its end.
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(ctl.requests.back().start, "0198");
  ASSERT_TRUE(test::settle(*s, [&] { return s->getStatusString() == "Vellora Import:  Complete"; }));
  // Index 1 follows the folder entry, so this also shows that the four refused imports sent no
  // entries. value() gives an empty string, not a crash, if the name is absent.
  EXPECT_EQ(names.value(1), "408/G01.VRB");
}

TEST_F(ZVKVelloraImportCanvasTest, TheAutoAttendantLimitsSizeAndRoutingMailboxes) {
  // A declared length of 240002 bytes counts as 120001 once halved.
  test::pcmWavWithChunk(dir, "big.wav", 239994);
  auto s = make();
  // This one click must set both dependent choices, routing mailbox and music on hold, and lock
  // out the station mailbox and the announcement.
  QTest::mouseClick(s->m_grid.autoAtt, Qt::LeftButton);
  EXPECT_TRUE(s->m_grid.kinds[Grid::Routing]->isChecked());
  EXPECT_TRUE(s->m_grid.moh->isChecked());
  EXPECT_FALSE(s->m_grid.kinds[Grid::Station]->isEnabled());
  EXPECT_FALSE(s->m_grid.announce->isEnabled());
  typeInto(s->fileField(), dir.file("big.wav"));
  typeInto(s->m_grid.fields[Grid::Routing], "501");
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  // 120001 is one byte over the limit, so the check is tested right at its edge.
  EXPECT_EQ(s->getStatusString(), "Vellora Import:  Failed (File size exceeds maximum of 120000 bytes)");
  EXPECT_TRUE(ctl.requests.empty());
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));

  // The system mailbox takes it.
  QTest::mouseClick(s->m_grid.kinds[Grid::System], Qt::LeftButton);
  // A refusal is enough here: that the request went out at all shows that the size check did not
  // apply, and no transfer has to run.
  ctl.answers.push_back({false, "03"});
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(ctl.requests.size(), 1u);
  EXPECT_EQ(ctl.requests[0].options, QByteArray("\x80\x01", 2));
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));

  // Port 364 is beyond the auto attendant's four routing mailboxes.
  test::pcmWavWithChunk(dir, "small.wav", 1036);
  typeInto(s->fileField(), dir.file("small.wav"));
  QTest::mouseClick(s->m_grid.kinds[Grid::Routing], Qt::LeftButton);
  typeInto(s->m_grid.fields[Grid::Routing], "505");
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(s->getStatusString(), "Vellora Import:  Failed (Invalid Mailbox Number)");
  // The count is still that of the system mailbox request, so the screen itself refused this one.
  EXPECT_EQ(ctl.requests.size(), 1u);
}

TEST_F(ZVKVelloraImportCanvasTest, FileProblemsAreShownBeforeAnyRequest) {
  dir.write("noise.wav", "not a wave file at all");
  auto s = make();
  // A valid mailbox is entered first, so that the file is the only thing left to refuse.
  typeInto(s->m_grid.fields[Grid::Station], "201");
  typeInto(s->fileField(), "missing");
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(s->getStatusString(), "Vellora Import:  Failed (No file selected)");
  ASSERT_TRUE(test::settle(*s, [&] { return s->actionButton()->isEnabled(); }));
  typeInto(s->fileField(), dir.file("noise.wav"));
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(s->getStatusString(), "Vellora Import:  Failed (Invalid Audio File Format)");
  EXPECT_TRUE(ctl.requests.empty());
}

// A recording cut short (a copy broken off part-way) holds less audio than its header says.
// It is refused as not valid, never beside a format line that reads as importable.
TEST_F(ZVKVelloraImportCanvasTest, ARecordingCutShortIsShownAsNotValid) {
  ASSERT_FALSE(test::soxWav(dir, "whole.wav", 0.5).isEmpty()) << "sox is needed";
  const QByteArray whole = dir.read("whole.wav");
  // Half of the 8044 bytes keeps the whole header and 3978 bytes of audio, while the header still
  // declares 8000.
  dir.write("cut.wav", whole.left(whole.size() / 2));
  auto s = make();
  typeInto(s->m_grid.fields[Grid::Station], "201");
  typeInto(s->fileField(), dir.file("cut.wav"));
  leave(s->fileField());
  EXPECT_EQ(s->formatLine(0), "Selected WAV File Not Valid");
  EXPECT_TRUE(s->formatLineRed(0));
  EXPECT_EQ(s->formatLine(1), "Requires PCM (16-bit), ULAW or ALAW, 8000.0 Hz, mono");
  QTest::mouseClick(s->actionButton(), Qt::LeftButton);
  EXPECT_EQ(s->getStatusString(), "Vellora Import:  Failed (Invalid Audio File Format)");
  // Pressing Start must not bring back a format description that looks importable.
  EXPECT_EQ(s->formatLine(0), "Selected WAV File Not Valid");
  EXPECT_TRUE(ctl.requests.empty());
}

TEST_F(ZVKVelloraImportCanvasTest, TheImportDialogRefusesAnUnknownMailboxAndHandsOverAnAcceptedImport) {
  const QString wav = test::soxWav(dir, "take1.wav", 0.2);
  ASSERT_FALSE(wav.isEmpty());
  VelloraImportDlg dialog(nullptr, "Vellora Import", VelloraContext{&ctl, &mapping, nullptr, {}});
  test::saveScreenshot(&dialog, "vellora-import-dialog");
  QTest::keyClicks(dialog.grid().fields[Grid::Station], "777");
  // Scripts the answer to the file chooser that importPressed() brings up; it has to be set before
  // each press.
  ui.choice = {true, wav, true};
  dialog.importPressed();
  EXPECT_FALSE(dialog.isAccepted());
  EXPECT_TRUE(ctl.requests.empty()) << "an unknown mailbox never goes out as every mailbox";
  EXPECT_EQ(ui.infos.value(0), "Invalid Mailbox: 777");

  ui.choice = {true, dir.file("take1.wave"), true};
  // Without this the new digits would follow the old ones and make "777201".
  dialog.grid().fields[Grid::Station]->clear();
  QTest::keyClicks(dialog.grid().fields[Grid::Station], "201");
  dialog.importPressed();
  EXPECT_EQ(dialog.getType(), -2) << "no extension of one to three letters";

  ui.choice = {true, wav, true};
  dialog.importPressed();
  ASSERT_TRUE(dialog.isAccepted());
  EXPECT_EQ(dialog.getEntryName(), "20/G00.VRB");
  EXPECT_EQ(ctl.requests.back().start, "0014");
  // The transfer takes over the entry name and mailbox worked out by the accepted press, so it is
  // made only after isAccepted() has been confirmed.
  auto transfer = dialog.makeTransfer();
  EXPECT_EQ(transfer->getVrbFileName(), "20/G00.VRB");
  EXPECT_EQ(transfer->getStartMB(), "0014");
}

}  // namespace
}  // namespace zvk
