/*
 * Strips a code for comparison: "ab-1 2c" becomes "AB12C", and only blanks and hyphens become an
 * empty text.
 */
#include "backend/base/code_text.h"

#include <QRegularExpression>

namespace diz::backend {

QString normalizedCodeText(const QString& text) {
  static const QRegularExpression kBlanksAndDashes(QStringLiteral("[\\s-]"));
  QString out = text;
  out.remove(kBlanksAndDashes);
  return out.toUpper();
}

}  // namespace diz::backend
