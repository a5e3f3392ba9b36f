#pragma once

// Tasks started without anyone waiting for them (background steps) are started only through
// startDetached, so that no failure vanishes: ObjectGone ends one quietly (its object went,
// which is no failure); any other failure goes to the sink the app installs at start, its
// uncaught-error log, and before that to a developer log line.

#include "backend/base/lifetime_token.h"

#include <QCoroTask>

#include <exception>
#include <functional>

namespace diz::backend {

using DetachedFailureSink = std::function<void(std::exception_ptr failure)>;

// Where the failures of detached tasks go from now on; an empty sink means the log line.
void setDetachedFailureSink(DetachedFailureSink sink);
// Hands a failure of a detached task to the sink.
void reportDetachedFailure(const std::exception_ptr& failure);

namespace detached_detail {
template <class T>
QCoro::Task<void> watch(QCoro::Task<T> task) {
  try {
    co_await std::move(task);
  } catch (const ObjectGone&) {
  } catch (...) {
    reportDetachedFailure(std::current_exception());
  }
}
}  // namespace detached_detail

// Lets the task run on by itself; its result is dropped.
template <class T>
void startDetached(QCoro::Task<T>&& task) {
  detached_detail::watch(std::move(task));
}

}  // namespace diz::backend
