/*
 * Gives the engine one way to check arguments, build request paths, repeat failed requests and
 * report errors. Failures of the network client, the store and the JSON library all leave as
 * NativeError through rethrowAsNativeError. putWithRetries throws the original exception instead,
 * so its callers wrap it themselves.
 */
#include "timeline/server_call.h"

#include "net/json.h"
#include "runtime/native_error.h"
#include "store/database.h"

#include <chrono>
#include <exception>
#include <thread>
#include <utility>

namespace diz::native {

void rethrowAsNativeError(std::string_view doing) {
  try {
    // Throws the exception being handled once more to sort it by type; with none in flight this
    // would end the program. NativeError passes unchanged, so nested calls do not prefix a text
    // twice, and std::exception comes after the specific types.
    throw;
  } catch (const NativeError&) {
    throw;
  } catch (const net::MatrixError& e) {
    throw NativeError(e.what());
  } catch (const net::TransportError& e) {
    throw NativeError(e.what());
  } catch (const store::StoreError& e) {
    throw NativeError(std::string("Speicherfehler bei ") + std::string(doing) + ": " + e.what());
  } catch (const Json::exception& e) {
    throw NativeError(std::string(doing) + ": Antwort des Servers nicht lesbar: " + e.what());
  } catch (const std::exception& e) {
    throw NativeError(std::string(doing) + ": " + e.what());
  } catch (...) {
    throw NativeError(std::string(doing) + ": unbekannter Fehler");
  }
}

Json parseContentObject(const std::string& text, std::string_view what) {
  // Checked before parsing, so an oversized text costs no parse. 65536 bytes pass, 65537 do not.
  if (text.size() > kMaxContentBytes) {
    throw NativeError(std::string(what) + " ist zu groß (" + std::to_string(text.size()) + " Bytes, höchstens " +
                      std::to_string(kMaxContentBytes) + ")");
  }
  // With false as its last argument, parse reports bad input as a discarded value instead of
  // throwing.
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) throw NativeError(std::string(what) + " ist kein gültiges JSON");
  if (!value.is_object()) throw NativeError(std::string(what) + " ist kein JSON-Objekt");
  return value;
}

void checkContentSize(const Json& content, std::string_view what) {
  const std::size_t size = content.dump().size();
  if (size > kMaxContentBytes) {
    throw NativeError(std::string(what) + " ist zu groß (" + std::to_string(size) + " Bytes, höchstens " +
                      std::to_string(kMaxContentBytes) + ")");
  }
}

void requireNonEmpty(const std::string& value, std::string_view what) {
  if (value.empty()) throw NativeError(std::string(what) + " fehlt");
}

bool isTransientFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const net::MatrixError& e) {
    // A rate limit that named its wait reaches this far only when the wait was longer than the
    // client may wait; asking again sooner is only refused again.
    if (e.status() == 429) return !e.retryAfterMs();
    // Other statuses, such as 403 or 404, would get the same refusal again.
    return e.status() >= 500;
  } catch (const net::TransportError& e) {
    switch (e.kind()) {
      case net::TransportFailure::Timeout:
      case net::TransportFailure::Connect:
      case net::TransportFailure::Other: return true;
      default: return false;
    }
  } catch (...) {
    return false;
  }
}

Json putWithRetries(const net::MatrixClient& client, const std::string& path, const Json& body,
                    const TimelineTuning& tuning) {
  net::CallOptions options;
  options.timeout = tuning.requestTimeout;
  std::chrono::milliseconds delay = tuning.retryDelay;
  for (int attempt = 1;; ++attempt) {
    try {
      return client.put(path, body, options);
    } catch (...) {
      // With three attempts and a delay of 500 ms, it waits 500 ms, then 1000 ms, and the third
      // failure is thrown. The first request goes out even if sendAttempts is 0.
      if (attempt >= tuning.sendAttempts || !isTransientFailure(std::current_exception())) throw;
    }
    std::this_thread::sleep_for(delay);
    delay *= 2;
  }
}

std::string clientPath(std::initializer_list<std::string_view> parts) {
  std::string out = "/_matrix/client/v3";
  bool literal = true;
  for (std::string_view part : parts) {
    // Encoding keeps an id containing "/" within one segment: "a/b" becomes "a%2Fb".
    out += literal ? std::string(part) : net::MatrixClient::escape(part);
    literal = !literal;
  }
  return out;
}

std::int64_t nowMillis() {
  using namespace std::chrono;
  // Wall clock time, which can jump when the system clock is set, so it does not suit measuring
  // durations.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace diz::native
