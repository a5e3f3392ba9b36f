#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_models.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>

#include <functional>
#include <optional>

namespace diz::contacts {

// What the people screens reach of the installed backend's account by default.
// The directory's answer; none without an installed backend.
QCoro::Task<QList<backend::DizUser>> searchInstalledDirectory(QString query);
// The own user id; none without an installed backend.
std::optional<QString> installedOwnUserId();
// The account's clock; the system's without an installed backend.
backend::Clock installedClock();
QCoro::Task<bool> mayStartDirectChat(QString userId);
QCoro::Task<QString> openDirectChat(QString userId);

// The pending search of a field: each restart drops the one before and runs `search` after the
// delay on the clock, unless another restart or a cancel came meanwhile.
class SearchDebounce {
 public:
  void restart(const backend::Clock& clock, std::chrono::milliseconds delay, QObject* context,
               std::function<void()> search) {
    const quint64 pending = ++m_pending;
    clock.callLater(delay, context, [this, pending, search = std::move(search)] {
      if (pending == m_pending) search();
    });
  }
  void cancel() { ++m_pending; }

 private:
  quint64 m_pending = 0;
};

// Where the screens QML makes take their parts from; unset: empty parts.
template <class Parts>
class PartsSource {
 public:
  static void set(std::function<Parts()> source) { slot() = std::move(source); }
  static Parts take() {
    const std::function<Parts()> source = slot();
    return source ? source() : Parts{};
  }

 private:
  static std::function<Parts()>& slot() {
    static std::function<Parts()> held;
    return held;
  }
};

}  // namespace diz::contacts
