#pragma once

#include "native_handle.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {

class MirrorService;

// The account's exchange of vault key rings between devices; for now it only holds the three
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

  // Functions that read the account's MirrorService; the own user id fails while no backend is
  // installed.
  static Functions mirrorServiceFunctions(MirrorService& account);

  explicit VaultRingExchange(Functions functions) : m_functions(std::move(functions)) {}

  const Functions& functions() const { return m_functions; }

 private:
  Functions m_functions;
};

}  // namespace diz::backend
