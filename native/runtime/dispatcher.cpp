/*
 * Looks up a call's id in a table and runs its entry over the argument bytes. The constructor
 * gives every known operation a fallback, and later registrations replace only the part that runs.
 * Failures inside a handler come back as frames, so callers need not catch.
 */
#include "runtime/dispatcher.h"

#include <exception>

namespace diz::native {

Dispatcher::Dispatcher() {
#define DIZ_NATIVE_FALLBACK(Id, ...) registerFallback<Id>();
  // This also sets the drop function, which registerHandler leaves alone, so arguments can be
  // released whatever handler is in place.
  DIZ_OPERATIONS(DIZ_NATIVE_FALLBACK)
#undef DIZ_NATIVE_FALLBACK
}

Frame Dispatcher::dispatch(std::int32_t functionId, const std::uint8_t* data, std::size_t size) const {
  try {
    // The table has gaps: with ids 1 and 3 the limit is 4, and 2 passes the range check but has
    // nothing to run.
    if (functionId < 0 || functionId >= kIdLimit || !m_entries[functionId].run) {
      return Frame::error(unknownOperationText(functionId));
    }
    wire::Reader r(data, size);
    return m_entries[functionId].run(r);
  } catch (...) {
    // Only building the frame itself can get here (out of memory): the client gets nothing
    // better than an empty frame, which it reports as malformed.
    return Frame();
  }
}

bool Dispatcher::releaseArguments(std::int32_t functionId, const std::uint8_t* data, std::size_t size) const {
  if (functionId < 0 || functionId >= kIdLimit || !m_entries[functionId].drop) return false;
  try {
    wire::Reader r(data, size);
    m_entries[functionId].drop(r);
    // Leftover bytes give false, although the decoded arguments have already been dropped by then.
    return r.atEnd();
  } catch (...) {
    return false;
  }
}

std::string_view Dispatcher::operationName(std::int32_t functionId) {
#define DIZ_NATIVE_OP_NAME(Id, ...) \
  case Id: return OpInfo<Id>::name;
  switch (functionId) {
    DIZ_OPERATIONS(DIZ_NATIVE_OP_NAME)
    default: return {};
  }
#undef DIZ_NATIVE_OP_NAME
}

std::string Dispatcher::unknownOperationText(std::int32_t functionId) {
  return "unbekannte Operation " + std::to_string(functionId);
}

std::string Dispatcher::notAvailableText(std::string_view name, int id) {
  return std::string(name) + " (" + std::to_string(id) + ") ist noch nicht verfügbar";
}

Frame Dispatcher::malformedArguments(std::string_view name, int id, std::string_view what) {
  return Frame::error(std::string(name) + " (" + std::to_string(id) +
                      "): Argumente nicht lesbar: " + std::string(what));
}

Frame Dispatcher::fromException(std::string_view name, int id, std::exception_ptr failure) {
  try {
    // Rethrowing lets the type pick the frame: NativeError gives an error, anything else a panic.
    // An exception outside std::exception has no text, so the operation is named instead.
    std::rethrow_exception(std::move(failure));
  } catch (const NativeError& e) {
    return Frame::error(e.what());
  } catch (const std::exception& e) {
    return Frame::panic(e.what());
  } catch (...) {
    return Frame::panic(std::string(name) + " (" + std::to_string(id) + "): unbekannte Ausnahme");
  }
}

}  // namespace diz::native
