#pragma once

#include "json.h"

#include <QObject>

namespace diz::backend {

// The change stream of one account-data type: the new content each time it really changes.
// Removals are not announced.
class AccountDataWatch : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void contentChanged(const diz::Json& content);
};

}  // namespace diz::backend
