#include "accounts/recovery/recovery_code.h"

#include "backend/base/code_text.h"

#include "base/diz_error.h"

#include <QByteArray>
#include <QRegularExpression>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <cstring>

namespace diz::accounts {
namespace {

const QString kBase32 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
constexpr int kCodeSymbols = 24;

}  // namespace

QString generateRecoveryCode() {
  std::array<unsigned char, kCodeSymbols> random{};
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
    throw DizError(QStringLiteral("Kein sicherer Zufall verfügbar"));
  }
  QString code;
  // 256 is a multiple of 32, so taking the low five bits keeps every symbol equally likely.
  for (const unsigned char byte : random) code += kBase32.at(byte & 31U);
  return groupCode(code);
}

QString normalizeCode(const QString& text) { return backend::normalizedCodeText(text); }

QString groupCode(const QString& text) {
  const QString normalized = normalizeCode(text);
  QString out;
  for (qsizetype i = 0; i < normalized.size(); ++i) {
    if (i > 0 && i % 4 == 0) out += QLatin1Char('-');
    out += normalized.at(i);
  }
  return out;
}

bool isRecoveryCodeText(const QString& text) {
  const QString normalized = normalizeCode(text);
  if (normalized.size() != kCodeSymbols) return false;
  for (const QChar symbol : normalized) {
    if (!kBase32.contains(symbol)) return false;
  }
  return true;
}

QString accountResetProof(const QString& code) {
  const QByteArray key = normalizeCode(code).toUtf8();
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(kResetProofLabel), std::strlen(kResetProofLabel), digest.data(), &length);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), length).toHex());
}

}  // namespace diz::accounts
