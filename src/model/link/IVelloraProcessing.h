#pragma once
// The voice-mail transfer in progress (a backup or restore of the voice-mail system) as the
// link parser reports to it. The voice-mail screens register it with the communication
// engine; the link parser thread writes these values and the transfer's own threads read
// them, so an implementation keeps both in atomics. Neither operation fails.
namespace zvk {

class IVelloraProcessing {
 public:
  // Download status numbers passed to setStatus.
  static constexpr int STATUS_CONTINUE = 2;
  static constexpr int STATUS_ERROR_TARHDR = 3;
  static constexpr int STATUS_ERROR_FILEDATA = 4;
  static constexpr int STATUS_ERROR_MEDIA = 5;
  static constexpr int STATUS_COMPLETE = 6;
  static constexpr int STATUS_ABORT = 7;
  static constexpr int STATUS_SKIP_NOTREQ = 11;
  static constexpr int STATUS_SKIP_EXISTS = 12;
  static constexpr int STATUS_SKIP_MBNOTFOUND = 13;
  static constexpr int STATUS_SKIP_INVFILENAME = 14;
  static constexpr int STATUS_SKIP_FILETYPE_NOTSUPPORTED = 15;
  static constexpr int STATUS_SKIP_INVALID_DIR = 16;
  static constexpr int STATUS_SKIP_CREATE_ERR = 17;
  static constexpr int STATUS_SKIP_LINKED = 18;

  virtual ~IVelloraProcessing() = default;

  // The system answered the transfer with DL_START.
  virtual void setStarted(bool started) = 0;
  // The last download status code received (the numbers above).
  virtual void setStatus(int status) = 0;
};

}  // namespace zvk
