#pragma once
// What the answer parser reports to the owner of the programming session (the
// communication engine): the session-level result codes of connect-status, fail and
// execute answers, and the login answer.
#include <QString>
#include <optional>

namespace zvk {

class IL3ParserClient {
 public:
  virtual ~IL3ParserClient() = default;

  // The result code of a connect-status or fail answer.
  virtual void setConnectResultCode(const QString& code) = 0;
  // The login answer: its result code and the bytes after it as hexadecimal text.
  virtual void setConnectData(const QString& code, const QString& data) = 0;
  // A fail answer arrived (set true only by the parser).
  virtual void setReceivedFailRsp(bool received) = 0;
  // The result code of a maintenance operation's execute answer.
  virtual void setInitTollRestResultCode(const std::optional<QString>& code) = 0;
};

}  // namespace zvk
