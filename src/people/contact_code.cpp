/*
 * Checks the form of a contact code and derives the hash that binds it to one user id.
 */
#include "people/contact_code.h"

#include <QCryptographicHash>

namespace diz::people {

bool isValidContactCode(const std::optional<QString>& code) {
  if (!code || code->size() < 12 || code->size() > 64) return false;
  for (const QChar c : *code) {
    const char16_t u = c.unicode();
    const bool alnum = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    if (!alnum) return false;
  }
  return true;
}

QString contactProof(const QString& contactCode, const QString& ownUserId) {
  // The bar cannot occur in a valid code, so the parts stay distinct: "ab" with "c" and "a" with
  // "bc" hash different texts.
  const QByteArray text = (contactCode + QLatin1Char('|') + ownUserId).toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

}  // namespace diz::people
