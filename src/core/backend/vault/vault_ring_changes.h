#pragma once

#include <QObject>
#include <QString>

namespace diz::backend {

// Announces that a ring opened, closed or changed on this device; views that show a ring's
// state read it again.
class VaultRingChanges : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  // Empty ring id: every ring (sign-out).
  void changed(const QString& ringId);
};

}  // namespace diz::backend
