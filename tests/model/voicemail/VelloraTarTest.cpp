// The voice-mail tar stream against real readers and writers (GNU tar, Python tarfile), the
// header checksum rule, and the reader's refusals of malformed headers.
#include <gtest/gtest.h>

#include <QDir>
#include <QCryptographicHash>
#include <QFile>

#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/VelloraTar.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "VoicemailTestSupport.h"

namespace zvk {
namespace {

using test::nullBlocks;
using test::pattern;
using test::tarEntry;

// Checks the tar headers and streams of the voice-mail code in both directions: headers built here
// are compared field by field, whole streams are handed to GNU tar and Python, and archives made
// by those tools are read back through ZVKTarParser. The reading side goes through readBack, which
// alternates a header with its data blocks and stops at the second null header or the first error.
// Several tests patch a finished header, and must then recompute its checksum if the refusal they
// look for is to come from another field.
QByteArray chksumField(const QByteArray& header) { return header.mid(tar::CHKSUM_OFFSET, tar::CHKSUM_LENGTH); }

TEST(VelloraTarFormatTest, HeaderChecksumVectors) {
  const QByteArray v = tar::buildHeader('V', QStringLiteral("301/"), 0, 0);
  const QByteArray g = tar::buildHeader('G', QStringLiteral("301/G01.VRB"), 1016, 0);
  // The checksum is written as octal digits padded with blanks to eight characters: 6147 is 3175
  // in decimal, and 7267 below is 3767.
  EXPECT_EQ(chksumField(v), QByteArray("6147    "));
  EXPECT_EQ(chksumField(g), QByteArray("7267    "));
  // The fields as written: octal without leading zeros, magic with two blanks, root owner.
  EXPECT_EQ(g.mid(124, 12), QByteArray("1770").leftJustified(12, '\0'));
  // The length is passed because the literal ends in a NUL that belongs to the field; without it
  // QByteArray would stop at that byte.
  EXPECT_EQ(g.mid(257, 8), QByteArray("ustar  \0", 8));
  EXPECT_EQ(g.mid(100, 8), QByteArray("0000700\0", 8));
  EXPECT_EQ(g.mid(265, 5), QByteArray("root\0", 5));
  EXPECT_EQ(tar::checkSum(v.constData()), tar::ChkSum::Valid);
  EXPECT_EQ(tar::checkSum(g.constData()), tar::ChkSum::Valid);
}

TEST(VelloraTarFormatTest, ChecksumRuleCases) {
  // A name byte of 0xE9 only checks when counted as -23.
  const QByteArray accented = tar::buildHeader('G', QString(QChar(0xE9)) + QStringLiteral("/a"), 0, 0);
  QByteArray unsignedSum = accented;
  int sum = 0;
  // Sums the 512 bytes as unsigned values, with the eight checksum bytes at 148 to 155 counted as
  // blanks. The 0xE9 byte adds 233 here instead of -23, so the result is 256 above the signed sum
  // the rule accepts.
  for (int i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<quint8>(unsignedSum[i]);
  QByteArray field = QByteArray::number(sum, 8).leftJustified(8, ' ');
  unsignedSum.replace(148, 8, field);

  // Blanks in the checksum field alone do not make a null header: the name and the other fields
  // are still set, so this must come out as invalid.
  QByteArray blankChk = accented;
  blankChk.replace(148, 8, QByteArray(8, ' '));
  QByteArray notOctal = accented;
  notOctal.replace(148, 8, QByteArray("12x4    "));

  const struct {
    const char* what;
    QByteArray block;
    tar::ChkSum expected;
  } cases[] = {
      {"signed byte", accented, tar::ChkSum::Valid},
      {"unsigned byte", unsignedSum, tar::ChkSum::Invalid},
      {"null header", QByteArray(512, '\0'), tar::ChkSum::NullHeader},
      {"blank checksum, other bytes set", blankChk, tar::ChkSum::Invalid},
      {"checksum not octal", notOctal, tar::ChkSum::Invalid},
      {"cancel block", QByteArray(512, '\x11'), tar::ChkSum::Invalid},
  };
  for (const auto& c : cases) EXPECT_EQ(tar::checkSum(c.block.constData()), c.expected) << c.what;
}

TEST(VelloraTarFormatTest, FieldsAndNamesAreBoundedAndChecked) {
  EXPECT_EQ(tar::parseOctal(QString()), 0u);
  // Worked through: 1 * 512 + 7 * 64 + 7 * 8 + 0 = 1016.
  EXPECT_EQ(tar::parseOctal(QStringLiteral("1770")), 1016u);
  EXPECT_FALSE(tar::parseOctal(QStringLiteral("18")));
  EXPECT_FALSE(tar::parseOctal(QStringLiteral("777777777777")));  // 12 digits: beyond the field
  for (const char* good : {"301/", "301/G01.VRB", "", "408/M0001.VRB"})
    EXPECT_TRUE(tar::isSafeEntryName(QString::fromLatin1(good))) << good;
  // The refused names cover an absolute path, parent steps, a second folder level, a backslash and
  // a control character, while the accepted ones have one folder at most.
  for (const char* bad : {"/etc/passwd", "301/../x", "..", "301/a/b", "301\\G01", "301/\x01"})
    EXPECT_FALSE(tar::isSafeEntryName(QString::fromLatin1(bad))) << bad;
  char block[512] = {};
  test::LogCapture log;
  // Offset 500 plus length 20 would end at 520, past the 512-byte block, so the field comes back
  // empty and the refusal is logged.
  EXPECT_EQ(tar::loadField(block, 512, 500, 20), QString());
  EXPECT_TRUE(log.contains(QStringLiteral("Index out of bounds loading field:  offset = 500 len = 20")));
}

// Reads a whole stream in restore mode the way the restore sender does: a header, then as
// many data blocks as its size asks.
struct ReadBack {
  struct Entry {
    QString name, type;
    quint32 size;
    QByteArray data;
  };
  std::vector<Entry> entries;
  int nullHeaders = 0;
  // Holds the parser's result code when reading stopped early; entries completed before that point
  // stay in the list.
  int error = 0;
};

// Needs no host and no files, as the bytes come from memory and the transfer object merely carries
// the flags shared with the parser.
ReadBack readBack(const QByteArray& stream) {
  auto vp = VelloraProcessing::makeRestore(nullptr, {}, QStringLiteral("0000"), QStringLiteral("FFFF"), {});
  vp->setTiming(test::fastTiming());
  ZVKTarParser parser(TarSource::fromBytes(stream), nullptr, vp.get());
  ReadBack out;
  while (out.nullHeaders < 2) {
    // The same parse() call serves headers and data, so the flag is cleared to have the next block
    // taken as a header.
    vp->setTarHdrReceived(false);
    const int r = parser.parse();
    if (r != ZVKTarParser::TARPARSER_SUCCESS) {
      out.error = r;
      break;
    }
    if (vp->getNullHdrReceived()) {
      // Put back after each count, so that the next block is judged on its own content.
      vp->setNullHdrReceived(false);
      ++out.nullHeaders;
      continue;
    }
    ReadBack::Entry e{parser.getName(), parser.getTypeflag(), parser.getSizeValue(), {}};
    // The size is rounded up to whole blocks: 700 bytes take two reads, and a size of 0 takes
    // none.
    for (qint64 b = 0; b < tar::blocksFor(e.size); ++b) {
      // An entry whose data breaks off is not added to the list; the caller sees the error code
      // instead.
      if ((out.error = parser.parse()) != ZVKTarParser::TARPARSER_SUCCESS) return out;
      e.data += parser.currentBlock();
    }
    // Cuts off the padding of the last block, for example 324 of 1024 bytes when the size is 700.
    e.data.truncate(e.size);
    out.entries.push_back(e);
  }
  return out;
}

TEST(VelloraTarFormatTest, GnuTarAndPythonReadWhatWeWrite) {
  test::TempDir dir;
  const QByteArray greeting = pattern(1000, 3);
  const QByteArray message = pattern(513, 5);
  const QByteArray stream = tarEntry('V', QStringLiteral("301/"), {}, 0x5F000000) +
                            tarEntry('G', QStringLiteral("301/G01.VRB"), greeting, 0x5F000000) +
                            tarEntry('M', QStringLiteral("301/M0001.VRB"), message, 0x5F000000) +
                            tarEntry('V', QStringLiteral("408/")) + nullBlocks();
  // Counted in blocks: a lone header, a header with two blocks for 1000 bytes, the same for 513
  // bytes, another lone header and the two null blocks make 10, or 5120 bytes.
  ASSERT_EQ(stream.size(), 512 * (1 + 3 + 3 + 1 + 2));
  dir.write(QStringLiteral("b.vrb"), stream);
  const QString path = dir.file(QStringLiteral("b.vrb"));

  const test::ToolResult list = test::runTool(QStringLiteral("tar"), {QStringLiteral("-tvf"), path});
  ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
  // Either first letter will do for an entry type that tar does not know; mode, owner and size
  // have to match.
  EXPECT_TRUE(list.out.contains("-rwx------ root/root      1000 ") || list.out.contains("?rwx------ root/root      1000 "))
      << list.out.toStdString();
  for (const char* name : {"301/", "301/G01.VRB", "301/M0001.VRB", "408/"}) EXPECT_TRUE(list.out.contains(name)) << name;

  const test::ToolResult extracted =
      test::runTool(QStringLiteral("tar"), {QStringLiteral("-xOf"), path, QStringLiteral("301/G01.VRB")});
  EXPECT_EQ(extracted.out, greeting);

  // The script prints one line per member with an MD5 of its content, so binary data never has to
  // pass through the text output.
  const test::ToolResult py = test::runTool(
      QStringLiteral("python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import tarfile,sys,hashlib\n"
                      "t=tarfile.open(sys.argv[1])\n"
                      "for m in t:\n"
                      "  d=t.extractfile(m).read() if m.size else b''\n"
                      "  print(m.name, m.type.decode(), m.size, m.uname, oct(m.mode), hashlib.md5(d).hexdigest(), m.mtime)\n"),
       path});
  ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
  const QList<QByteArray> lines = py.out.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 4);
  // The last number is the modification time given above, 0x5F000000 in decimal.
  EXPECT_TRUE(lines[1].startsWith("301/G01.VRB G 1000 root 0o700 " +
                                  QCryptographicHash::hash(greeting, QCryptographicHash::Md5).toHex() + " 1593835520"));
  EXPECT_TRUE(lines[2].startsWith("301/M0001.VRB M 513 root 0o700 " +
                                  QCryptographicHash::hash(message, QCryptographicHash::Md5).toHex()));
}

TEST(VelloraTarFormatTest, ReadsArchivesWrittenByGnuTarAndPython) {
  test::TempDir dir;
  QDir().mkpath(dir.file(QStringLiteral("301")));
  dir.write(QStringLiteral("301/G01.VRB"), pattern(1024, 9));
  dir.write(QStringLiteral("301/M0002.VRB"), pattern(1, 11));
  // The tool runs inside the temporary folder, so the names are stored relative. Just the two
  // files are listed, hence no entry for the folder itself and two entries below.
  const test::ToolResult made = test::runTool(
      QStringLiteral("tar"),
      {QStringLiteral("--format=oldgnu"), QStringLiteral("--owner=root"), QStringLiteral("--group=root"),
       QStringLiteral("--mode=0700"), QStringLiteral("--mtime=@0"), QStringLiteral("-cf"), QStringLiteral("g.tar"),
       QStringLiteral("301/G01.VRB"), QStringLiteral("301/M0002.VRB")},
      dir.path());
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  ReadBack gnu = readBack(dir.read(QStringLiteral("g.tar")));
  ASSERT_EQ(gnu.error, 0);
  ASSERT_EQ(gnu.entries.size(), 2u);
  EXPECT_EQ(gnu.entries[0].name, QStringLiteral("301/G01.VRB"));
  // 1024 bytes fill two blocks without padding, and the single byte below needs a block that is
  // nearly all padding.
  EXPECT_EQ(gnu.entries[0].data, pattern(1024, 9));
  EXPECT_EQ(gnu.entries[1].data, pattern(1, 11));

  // Python writes the system's own entry kinds.
  const test::ToolResult py = test::runTool(
      QStringLiteral("python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import tarfile,io,sys\n"
                      "with tarfile.open(sys.argv[1],'w',format=tarfile.GNU_FORMAT) as t:\n"
                      "  for n,ty,d in [('400/',b'V',b''),('400/G01.VRB',b'G',b'\\xff'*700),('400/M1.VRB',b'M',b'a'*512)]:\n"
                      "    i=tarfile.TarInfo(n); i.type=ty; i.size=len(d); i.uname=i.gname='root'; i.mode=0o700\n"
                      "    t.addfile(i, io.BytesIO(d))\n"),
       dir.file(QStringLiteral("p.vrb"))});
  ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
  ReadBack pr = readBack(dir.read(QStringLiteral("p.vrb")));
  ASSERT_EQ(pr.error, 0);
  ASSERT_EQ(pr.entries.size(), 3u);
  EXPECT_EQ(pr.entries[0].type, QStringLiteral("V"));
  EXPECT_EQ(pr.entries[1].data, QByteArray(700, '\xff'));
  EXPECT_EQ(pr.entries[2].size, 512u);
  // Python fills an archive up to a 10240-byte record with zeros; reading ends at the second null
  // header and leaves the rest alone.
  EXPECT_EQ(pr.nullHeaders, 2);
}

TEST(VelloraTarFormatTest, ReaderRefusesMalformedHeaders) {
  // A name of 100 characters fills its field completely and leaves no room for a terminating NUL,
  // so the reader has to stop at the field's length.
  QByteArray longName = tar::buildHeader('G', QString(100, QLatin1Char('a')), 0, 0);
  tar::loadFieldInTar(QStringLiteral("301"), 345, 155, longName.data(), 512);
  // Fix the checksum after adding the prefix.
  longName.replace(148, 8, QByteArray(8, ' '));
  // The 256 stands for the eight checksum bytes counted as blanks, 8 * 32.
  const int sum = tar::signedSumWithoutChksum(longName.constData()) + 256;
  longName.replace(148, 8, QByteArray::number(sum, 8).leftJustified(8, ' '));

  QByteArray hugeSize = tar::buildHeader('G', QStringLiteral("301/G01.VRB"), 0, 0);
  // Eleven octal sevens are 8589934591, more than the 32-bit size of an entry can hold. The
  // checksum is made valid again below, so the refusal is due to the size.
  hugeSize.replace(124, 12, QByteArray("77777777777").leftJustified(12, '\0'));
  hugeSize.replace(148, 8, QByteArray(8, ' '));
  hugeSize.replace(148, 8, QByteArray::number(tar::signedSumWithoutChksum(hugeSize.constData()) + 256, 8).leftJustified(8, ' '));

  ReadBack joined = readBack(longName + nullBlocks());
  ASSERT_EQ(joined.entries.size(), 1u);
  EXPECT_EQ(joined.entries[0].name, QStringLiteral("301") + QString(100, QLatin1Char('a')));

  test::LogCapture log;
  EXPECT_EQ(readBack(hugeSize + nullBlocks()).error, ZVKTarParser::TARPARSER_CHKSUMERR);
  // This header is intact and its checksum is right; the name alone gets it refused, with the same
  // code as a bad checksum.
  EXPECT_EQ(readBack(tar::buildHeader('G', QStringLiteral("../../x"), 0, 0) + nullBlocks()).error,
            ZVKTarParser::TARPARSER_CHKSUMERR);
  EXPECT_EQ(readBack(QByteArray(512, '\x11')).error, ZVKTarParser::TARPARSER_CHKSUMERR);
  EXPECT_TRUE(log.contains(QStringLiteral("Bad Chksum in VRB tar file.")));
  // A stream cut inside a block is a read error at once, not a 15-second wait.
  EXPECT_EQ(readBack(tarEntry('G', QStringLiteral("1/a"), pattern(600)).left(900)).error,
            ZVKTarParser::TARPARSER_READERR);
}

}  // namespace
}  // namespace zvk
