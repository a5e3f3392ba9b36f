#include "plugins/modules/code_confirmation.h"

#include <QRandomGenerator>

namespace diz::plugins {

QString CodeConfirmation::newCode() { return QString::number(QRandomGenerator::system()->bounded(100000, 1000000)); }

bool CodeConfirmation::matches(const QString& shown, const QString& typed) {
  return !shown.isEmpty() && typed.trimmed() == shown;
}

}  // namespace diz::plugins
