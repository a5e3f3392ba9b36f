#pragma once

#include "backend/base/json_fwd.h"

#include <QObject>

namespace diz::backend {

// The change stream of one account-data type: the new content each time it really changes.
// A removal the server reports is not announced; content shown for a write that then failed
// and is taken back without any content to return to is (contentRemoved).
class AccountDataWatch : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void contentChanged(const diz::Json& content);
  // The type holds no content any more: what was shown is void, read the type again.
  void contentRemoved();
};

}  // namespace diz::backend
