#pragma once

#include "native_handle.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {

// The app-wide exchange of vault key rings between devices; for now it only holds the three
// account functions it is created with.
class VaultRingExchange {
 public:
  struct Functions {
    // The mirror handle; fails when no store is open.
    std::function<bridge::DizSpiegel()> mirrorHandle;
    // The own user id, the empty text when signed out.
    std::function<QString()> ownUserId;
    // The native device id, the empty text without handle or id.
    std::function<QCoro::Task<QString>()> deviceId;
  };

  // Created on first use with functions that read MirrorService.
  static VaultRingExchange& instance();
  static Functions mirrorServiceFunctions();

  explicit VaultRingExchange(Functions functions) : m_functions(std::move(functions)) {}

  const Functions& functions() const { return m_functions; }

 private:
  Functions m_functions;
};

}  // namespace diz::backend
