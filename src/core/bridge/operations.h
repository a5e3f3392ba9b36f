#pragma once

// One typed function per numbered operation of the native core, generated from the interface
// description. Asynchronous operations return a QCoro::Task; synchronous ones the result.
// Arguments are taken in wire order. Each call first reads the started operation object, so
// before a successful start it fails with the "not initialised" StateError and nothing is
// encoded.

#include "bridge/call_handler.h"
#include "bridge/native_lib.h"
#include "bridge/operation_object.h"

namespace diz::bridge {

template <int Id, iface::Mode M, class R, class... A>
struct Operation;

// An undecoded reply frame of an operation; decoding it builds value types only, so it may run on
// any thread while the library stays loaded.
template <class R>
struct ReplyFrame {
  QByteArray bytes;
  const CallHandler* handler = nullptr;
  std::string_view name;
  iface::Errors errors{};

  ResultOf<R> decode() const {
    return handler->template decode<R>(name, errors, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       std::size_t(bytes.size()));
  }
};

template <int Id, class R, class... A>
struct Operation<Id, iface::Mode::Async, R, A...> {
  using Info = OpInfo<Id>;
  QCoro::Task<ResultOf<R>> operator()(A... args) const {
    QCoro::Task<ReplyFrame<R>> pending = frame(std::move(args)...);
    const ReplyFrame<R> reply = co_await std::move(pending);
    co_return reply.decode();
  }
  // The reply frame, left to the caller to decode.
  QCoro::Task<ReplyFrame<R>> frame(A... args) const {
    OperationObject& ops = NativeLib::instance().operations();
    // Named, not a temporary of the co_await expression (g++ 12 may destroy those twice).
    ReplyHub::PendingReply reply =
        ops.handler().sendAsync(Id, Info::name, [&](wire::Writer& w) { (writeValue(w, args), ...); });
    QByteArray bytes = co_await std::move(reply);
    co_return ReplyFrame<R>{std::move(bytes), &ops.handler(), Info::name, Info::errors};
  }
};

template <int Id, class R, class... A>
struct Operation<Id, iface::Mode::Sync, R, A...> {
  using Info = OpInfo<Id>;
  ResultOf<R> operator()(A... args) const {
    OperationObject& ops = NativeLib::instance().operations();
    return ops.handler().template callSync<R>(Id, Info::name, Info::errors,
                                              [&](wire::Writer& w) { (writeValue(w, args), ...); });
  }
};

#define DIZ_GEN_OPERATION_FN(Id, Fn, Label, M, E, R, ...) \
  inline constexpr Operation<Id, iface::Mode::M, R, __VA_ARGS__> Fn{};
DIZ_OPERATIONS(DIZ_GEN_OPERATION_FN)
#undef DIZ_GEN_OPERATION_FN

}  // namespace diz::bridge
