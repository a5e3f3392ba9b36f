/*
 * Creates, reads, writes and merges key rings as plain values. Each operation that alters a ring
 * works on a copy and returns it, so the caller must keep the result. New ids and keys both come
 * from the secure random generator, whose failure throws before a ring is returned.
 */
#include "backend/vault/vault_key_ring.h"

#include "backend/base/json.h"
#include "base/text.h"

#include <QDateTime>

#include <openssl/rand.h>

#include <stdexcept>

namespace diz::backend {

namespace {

QByteArray secureRandom(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), size) != 1) {
    throw std::runtime_error("secure random generator failed");
  }
  return bytes;
}

}  // namespace

QByteArray newVaultKey() { return secureRandom(32); }

QString newVaultKid() {
  const QByteArray drawn = secureRandom(4);
  quint32 number = 0;
  // Through quint8 first: where char is signed, a byte such as 0xFF would otherwise widen to
  // 0xFFFFFFFF and overwrite the bytes already gathered.
  for (const char byte : drawn) number = (number << 8U) | quint32(quint8(byte));
  number %= 0xFFFFFFU;
  const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
  // The largest remainder, 16777214, is "9zldq" in base 36, so five characters always suffice; 35
  // becomes "0000z".
  return QStringLiteral("k") + QString::number(micros, 36) + QLatin1Char('_') +
         QString::number(number, 36).rightJustified(5, QLatin1Char('0'));
}

std::optional<VaultKeyRing> VaultKeyRing::fromJson(const Json& ring) {
  if (!ring.is_object()) return std::nullopt;
  VaultKeyRing out;
  const auto keys = ring.find("keys");
  if (keys != ring.end()) {
    if (!keys->is_object()) return std::nullopt;
    for (auto it = keys->begin(); it != keys->end(); ++it) {
      if (!it.value().is_string()) return std::nullopt;
      // Length is not checked here; the envelope code refuses a key that is not 32 bytes.
      const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(it.value().get<std::string>()),
                                                          QByteArray::AbortOnBase64DecodingErrors);
      if (!decoded) return std::nullopt;
      out.keys.insert(toQString(it.key()), *decoded);
    }
  }
  // "current" wins when both names are present. The id need not be among the keys; currentKey()
  // throws then.
  auto current = ring.find("current");
  if (current == ring.end()) current = ring.find("current_kid");
  if (current != ring.end()) {
    if (!current->is_string()) return std::nullopt;
    out.currentKid = toQString(current->get<std::string>());
  }
  return out;
}

Json VaultKeyRing::toJson() const {
  Json keyObject = Json::object();
  for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
    keyObject[toStdString(it.key())] = it.value().toBase64().toStdString();
  }
  Json out = Json::object();
  out["current"] = toStdString(currentKid);
  out["keys"] = std::move(keyObject);
  return out;
}

VaultKeyRing VaultKeyRing::createFresh() {
  const QString kid = newVaultKid();
  return VaultKeyRing{{{kid, newVaultKey()}}, kid};
}

VaultKeyRing VaultKeyRing::withNewKey() const {
  VaultKeyRing out = *this;
  // Inserting under an id already held would replace that older key, so draw until the id is free.
  QString kid = newVaultKid();
  while (out.keys.contains(kid)) kid = newVaultKid();
  out.keys.insert(kid, newVaultKey());
  out.currentKid = kid;
  return out;
}

VaultKeyRing VaultKeyRing::withCurrent(const QString& kid) const {
  VaultKeyRing out = *this;
  if (out.keys.contains(kid)) out.currentKid = kid;
  return out;
}

VaultKeyRing VaultKeyRing::merge(const VaultKeyRing& own, const VaultKeyRing& incoming) {
  VaultKeyRing out = incoming;
  // Inserted last, so own keys win: own {a:1} with incoming {a:2, b:3} gives {a:1, b:3}.
  for (auto it = own.keys.cbegin(); it != own.keys.cend(); ++it) out.keys.insert(it.key(), it.value());
  // Looked up in the merged keys, since the incoming ring may name an epoch only the own ring
  // holds.
  out.currentKid = out.keys.contains(incoming.currentKid) ? incoming.currentKid : own.currentKid;
  return out;
}

QByteArray VaultKeyRing::currentKey() const {
  const auto it = keys.constFind(currentKid);
  if (it == keys.cend()) throw std::runtime_error("key ring lacks its current key");
  return *it;
}

}  // namespace diz::backend
