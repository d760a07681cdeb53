#pragma once
// XMODEM-1K sender for the telephone system's software updater on the USB serial link.
//
// The caller owns the link for the whole transfer (no link parser reads it meanwhile):
//   setFileName, setTotalCount(0), xmodemTXFirstChar, then xmodemBlockSend for each full part
//   of the file and xmodemTXLastBlock for the rest, which ends the transfer with EOT.
//
// Every block goes out as one write of 1,030 bytes: STX, block number, its complement, 1,024
// data bytes, the CRC (or the checksum and one spare byte) and a trailing 0x00 that the
// updater expects. Every wait is bounded by the time-outs in Timing, which tests shrink.
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <atomic>
#include <vector>

#include "utils/ILinkDevice.h"

namespace zvk {

class Xmodem {
 public:
  static constexpr quint8 STX = 0x02;
  static constexpr quint8 EOT = 0x04;
  static constexpr quint8 ACK = 0x06;
  static constexpr quint8 NAK = 0x15;
  static constexpr quint8 CAN = 0x18;
  static constexpr quint8 SUB = 0x1A;
  static constexpr quint8 CRC_REQUEST = 'C';

  static constexpr int DATA_SIZE = 1024;
  static constexpr int BLOCK_SIZE = 1030;
  static constexpr int START_TRIES = 16;
  static constexpr int BLOCK_TRIES = 25;
  static constexpr int EOT_TRIES = 10;

  // Results besides byte counts.
  static constexpr int READY = 128;
  static constexpr int CANCELLED = -1;
  static constexpr int TIMEOUT = -2;        // inbyte: no byte; xmodemTXFirstChar: never ready
  static constexpr int BLOCK_FAILED = -4;   // a block never acknowledged, or the port failed
  static constexpr int EOT_FAILED = -5;

  // Waits, in milliseconds. A byte is awaited as a first short sleep and then up to
  // pollSlices looks, each at most timeout / pollSlices long.
  struct Timing {
    int firstSleepMs = 15;
    int pollSlices = 50;
    int startTimeoutMs = 2000;   // each of the 16 looks for the receiver's start character
    int cancelTimeoutMs = 1000;  // the second CAN of a cancel
    int answerTimeoutMs = 2000;  // the answer to a block or to EOT
    int drainPauseMs = 200;      // eatData: the last look for more input
    // eatData gives up after this long even if input keeps coming, so a receiver that
    // never falls silent cannot hold the sender forever.
    int drainLimitMs = 10000;
  };

  // Told after each acknowledged block and on setProgressCount; reads the counts and file
  // name from the sender. Runs on the sending thread with no lock held.
  class ChangeListener {
   public:
    virtual ~ChangeListener() = default;
    virtual void stateChanged(const Xmodem& source) = 0;
  };

  explicit Xmodem(ILinkDevice& link);
  Xmodem(ILinkDevice& link, const Timing& timing);
  Xmodem(const Xmodem&) = delete;
  Xmodem& operator=(const Xmodem&) = delete;

  // Waits for the receiver's 'C' (CRC blocks) or NAK (checksum blocks): READY, CANCELLED
  // when the receiver sent CAN CAN, TIMEOUT when it never became ready (CAN x3 written).
  int xmodemTXFirstChar();

  // Sends the first n bytes of data as blocks: the number of bytes sent (1,024 per block),
  // CANCELLED or BLOCK_FAILED.
  qint64 xmodemBlockSend(const QByteArray& data, qint64 n);

  // Sends the first n bytes of data, ending with a block that holds the 0x1A marker (an
  // extra block when n is a multiple of 1,024), then EOT: the bytes sent, CANCELLED,
  // BLOCK_FAILED or EOT_FAILED.
  qint64 xmodemTXLastBlock(const QByteArray& data, qint64 n);

  // The next input byte (0 to 255), or TIMEOUT when none arrived within timeoutMs.
  int inbyte(int timeoutMs);

  // Discards waiting input.
  void eatData();

  void addChangeListener(ChangeListener* listener);
  void removeChangeListener(ChangeListener* listener);

  qint64 getProgressCount() const { return m_progressCount.load(); }
  void setProgressCount(qint64 count);
  qint64 getTotalCount() const { return m_totalCount.load(); }
  void setTotalCount(qint64 count) { m_totalCount.store(count); }
  QString getFileName() const;
  void setFileName(const QString& name);

  bool isCrcMode() const { return m_crcMode; }
  int blockNumber() const { return m_blockNumber; }

 private:
  qint64 sendBlocks(const QByteArray& data, qint64 n, bool last);
  // Fills the block buffer from data[offset, offset + count), padding with 0x1A and 0x00.
  void buildBlock(const char* data, qint64 count);
  // Sends the block until acknowledged: 1 on ACK, or CANCELLED / BLOCK_FAILED.
  int sendBlock();
  bool writeByte(quint8 b);
  void writeCancel();
  void fireChanged();

  ILinkDevice& m_link;
  Timing m_timing;
  QByteArray m_block;
  int m_blockNumber = 1;
  bool m_crcMode = false;
  std::atomic<qint64> m_progressCount{0};
  std::atomic<qint64> m_totalCount{0};
  mutable QMutex m_mutex;  // guards the file name and the listener list
  QString m_fileName;
  std::vector<ChangeListener*> m_listeners;
};

}  // namespace zvk
