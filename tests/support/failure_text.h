#pragma once

// The message of the error a call fails with, for tests that check failure texts. Records a test
// failure when the call succeeds or fails with another type.

#include "base/diz_error.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <QString>

#include <exception>

namespace diz::testing {

template <class Error, class F>
QString failureText(F&& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.message();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "unexpected exception: " << e.what();
    return {};
  }
  ADD_FAILURE() << "the call succeeded";
  return {};
}

template <class Error, class T>
QString failureText(QCoro::Task<T>&& task) {
  return failureText<Error>([&] { runTask(std::move(task)); });
}

}  // namespace diz::testing
