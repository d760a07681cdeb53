#pragma once
// Scripted voice-mail peers: the system's side of a backup and of a restore.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/VelloraTar.h"

namespace zvk::test {

using VP = VelloraProcessing;

// The system's side of a backup: after 10 01 the first header; after 10 02 that answers a
// header with data, that entry's data; after any other 10 02 the next header.
class BackupPeer {
 public:
  struct Part {
    QByteArray header;
    QByteArray data;
  };
  std::vector<Part> parts;
  int ignoreStarts = 0;   // start codes left unanswered
  int answerParts = 1 << 30;  // parts sent before the peer falls silent

  void add(const QByteArray& entry) {
    parts.push_back({entry.left(512), entry.mid(512)});
  }
  QByteArray sent() const { return m_sent; }
  QByteArray respond(const QByteArray& written) {
    if (written.size() != 2 || written[0] != '\x10') return {};
    QByteArray out;
    if (written[1] == '\x01') {
      if (ignoreStarts-- > 0) return {};
      m_index = 0;
      m_dataPending = true;
      out = parts[0].header;
    } else if (written[1] == '\x02') {
      if (m_dataPending && !parts[m_index].data.isEmpty()) {
        m_dataPending = false;
        out = parts[m_index].data;
      } else if (++m_index < static_cast<int>(parts.size())) {
        m_dataPending = true;
        out = parts[m_index].header;
      }
    }
    if (answerParts-- <= 0) return {};
    m_sent += out;
    return out;
  }

 private:
  int m_index = -1;
  bool m_dataPending = false;
  QByteArray m_sent;
};

// The system's side of a restore: answers each header (by default DL_CONTINUE), the data of
// an entry once its last block is in, and the end blocks; records the answers in the
// transfer as the link parser would.
class RestorePeer {
 public:
  std::function<int(const QString& name, char type)> headerAnswer = [](const QString&, char) { return VP::DL_CONTINUE; };
  int dataAnswer = VP::DL_CONTINUE;
  int silentAfterHeaders = 1 << 30;
  std::shared_ptr<VelloraProcessing> vp;
  int cancelBlocks = 0;
  // When set, answers go back over the link as these bytes (for the engine's link parser)
  // instead of being recorded in the transfer directly.
  std::function<QByteArray(int code)> wire;

  QByteArray respond(const QByteArray& block) {
    m_out.clear();
    answerBlock(block);
    return m_out;
  }

 private:
  void answer(int code) {
    if (wire) m_out += wire(code);
    else vp->setStatus(code);
  }
  void answerBlock(const QByteArray& block) {
    if (block.size() != 512) return;
    if (m_dataLeft > 0) {
      if (--m_dataLeft == 0) answer(dataAnswer);
      return;
    }
    if (block == QByteArray(512, '\x11')) {
      answer(++cancelBlocks == 1 ? VP::DL_CONTINUE : VP::DL_COMPLETE);
      return;
    }
    if (block == QByteArray(512, '\0')) {
      answer(++m_nulls == 1 ? VP::DL_CONTINUE : VP::DL_COMPLETE);
      return;
    }
    if (silentAfterHeaders-- <= 0) return;
    const QString name = tar::loadField(block.constData(), 512, 0, 100);
    const char type = block[156];
    const qint64 size = static_cast<qint64>(*tar::parseOctal(tar::loadField(block.constData(), 512, 124, 12)));
    const int code = headerAnswer(name, type);
    if (size > 0 && (code == VP::DL_CONTINUE || (code == VP::DL_SKIP_NOTREQ && type != 'V')))
      m_dataLeft = static_cast<int>(tar::blocksFor(size));
    answer(code);
  }

  QByteArray m_out;
  int m_dataLeft = 0;
  int m_nulls = 0;
};

}  // namespace zvk::test
