#pragma once
// Per-user protection of remembered secrets (system passwords in the address book and the
// recent connections). The stored form is Base64 text without ':' and is readable only by
// the same user: DPAPI (user scope) on Windows; elsewhere a libsodium secret box whose
// random key lives in $XDG_CONFIG_HOME/zvk-sysadmin/user.key (else ~/.config/...), mode
// 0600, made on first use.
#include <QByteArray>
#include <QString>
#include <optional>

namespace zvk::platform {

// The protected, Base64 form of the secret; none when protection failed (the secret must
// then not be stored).
std::optional<QByteArray> protect(const QByteArray& secret);

// The secret back from its protected form; none when the text is not a protected form of
// this user (tampered, truncated, another user's key, or plain Base64).
std::optional<QByteArray> unprotect(const QByteArray& stored);

// Where the per-user key is kept (not used on Windows).
QString protectionKeyPath();

}  // namespace zvk::platform
