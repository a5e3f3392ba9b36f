// Turns one call (function id + argument bytes) into its reply frame: decodes the arguments of
// that operation, runs the handler registered for it and encodes the result. Every operation
// starts with a handler that answers "<function> (<id>) ist noch nicht verfügbar"; the library
// replaces it with registerHandler<id>(fn), fn taking the decoded arguments and returning the
// operation's result type.
#pragma once

#include "runtime/frame.h"
#include "runtime/native_error.h"
#include "runtime/native_types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace diz::native {

class Dispatcher {
 public:
#define DIZ_NATIVE_OP_ID(Id, ...) Id,
  static constexpr int kOperationIds[] = {DIZ_OPERATIONS(DIZ_NATIVE_OP_ID)};
#undef DIZ_NATIVE_OP_ID
  static constexpr int kIdLimit = [] {
    int top = 0;
    for (int id : kOperationIds) top = id > top ? id : top;
    return top + 1;
  }();

  Dispatcher();

  template <int Id, class Fn>
  void registerHandler(Fn fn);

  // Never throws: every failure becomes an error or panic frame.
  Frame dispatch(std::int32_t functionId, const std::uint8_t* data, std::size_t size) const;
  // Decodes the arguments and drops them, which releases the handle references they carry.
  // False when the id is unknown or the bytes do not decode.
  bool releaseArguments(std::int32_t functionId, const std::uint8_t* data, std::size_t size) const;
  // The operation's function name, empty for an unknown id.
  static std::string_view operationName(std::int32_t functionId);

  static std::string unknownOperationText(std::int32_t functionId);
  static std::string notAvailableText(std::string_view name, int id);

 private:
  struct Entry {
    std::function<Frame(wire::Reader&)> run;
    void (*drop)(wire::Reader&) = nullptr;
  };

  template <class Info>
  static void readArguments(wire::Reader& r, typename Info::Args& args) {
    std::apply([&r](auto&... each) { (readValue(r, each), ...); }, args);
  }
  template <class Info>
  static void dropArguments(wire::Reader& r) {
    typename Info::Args args;
    readArguments<Info>(r, args);
  }
  template <int Id>
  void registerFallback();
  static Frame malformedArguments(std::string_view name, int id, std::string_view what);
  static Frame fromException(std::string_view name, int id, std::exception_ptr failure);

  std::array<Entry, kIdLimit> m_entries;
};

template <int Id, class Fn>
void Dispatcher::registerHandler(Fn fn) {
  using Info = OpInfo<Id>;
  using Result = typename Info::Result;
  m_entries[Id].run = [fn = std::move(fn)](wire::Reader& r) -> Frame {
    typename Info::Args args;
    try {
      readArguments<Info>(r, args);
    } catch (const wire::DecodeError& e) {
      return malformedArguments(Info::name, Id, e.what());
    }
    if (!r.atEnd()) {
      return malformedArguments(Info::name, Id, std::to_string(r.remaining()) + " bytes after the last argument");
    }
    try {
      if constexpr (std::is_same_v<Result, Unit>) {
        std::apply(fn, std::move(args));
        return Frame::success();
      } else {
        const Result result = std::apply(fn, std::move(args));
        return Frame::write([&result](wire::Writer& w) {
          w.u8(DIZ_ACTION_SUCCESS);
          writeValue(w, result);
        });
      }
    } catch (...) {
      return fromException(Info::name, Id, std::current_exception());
    }
  };
}

template <int Id>
void Dispatcher::registerFallback() {
  using Info = OpInfo<Id>;
  m_entries[Id].drop = &dropArguments<Info>;
  registerHandler<Id>([](auto&&...) -> typename Info::Result { throw NativeError(notAvailableText(Info::name, Id)); });
}

}  // namespace diz::native
