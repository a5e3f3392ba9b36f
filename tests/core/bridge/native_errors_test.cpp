// What the client reads from the markers the native core appends to a server's error.
#include "bridge/native_errors.h"

#include <gtest/gtest.h>

#include <optional>

using diz::bridge::NativeError;

namespace {

// Rows pair an error text with the delay and logout flag that NativeError must read from it. An
// absent delay is not the same as 0: "=0" gives 0, while the empty, negative and non-numeric
// markers give none.
TEST(NativeErrorMarkers, RetryAfterAndSoftLogout) {
  struct Case {
    const char* text;
    std::optional<qint64> retryAfterMs;
    // Needs the marker with "=1"; a marker with "=0" leaves it false.
    bool softLogout;
  };
  const Case cases[] = {
      {"the server returned an error: HTTP 429 M_LIMIT_EXCEEDED: Too Many Requests [DIZ_ERRCODE=M_LIMIT_EXCEEDED] "
       "[DIZ_RETRY_AFTER_MS=4700]",
       4700, false},
      {"the server returned an error: HTTP 401 M_UNKNOWN_TOKEN: Token expired. [DIZ_ERRCODE=M_UNKNOWN_TOKEN] "
       "[DIZ_SOFT_LOGOUT=1]",
       std::nullopt, true},
      {"the server returned an error: HTTP 403 M_FORBIDDEN: nope [DIZ_ERRCODE=M_FORBIDDEN]", std::nullopt, false},
      {"Server antwortete HTTP 429: <html>slow</html> [DIZ_RETRY_AFTER_MS=0]", 0, false},
      {"Netzwerkfehler: Zeitüberschreitung nach 30000 ms (GET https://hs/_matrix/client/v3/sync)", std::nullopt, false},
      // The server's own text comes first; the core's marker is the last one.
      {"the server returned an error: HTTP 429 M_LIMIT_EXCEEDED: [DIZ_RETRY_AFTER_MS=1] "
       "[DIZ_ERRCODE=M_LIMIT_EXCEEDED] [DIZ_RETRY_AFTER_MS=60000]",
       60000, false},
      {"[DIZ_RETRY_AFTER_MS=] [DIZ_RETRY_AFTER_MS=-5] [DIZ_RETRY_AFTER_MS=abc] [DIZ_SOFT_LOGOUT=0]", std::nullopt,
       false},
      {"", std::nullopt, false},
  };
  for (const Case& c : cases) {
    // The texts are UTF-8, and one row holds an umlaut, so the conversion must not go through
    // Latin-1.
    const NativeError error(QString::fromUtf8(c.text));
    EXPECT_EQ(error.retryAfterMs(), c.retryAfterMs) << c.text;
    EXPECT_EQ(error.softLogout(), c.softLogout) << c.text;
    // Reading the markers must not strip them: the full text, brackets included, stays available
    // for display or logging.
    EXPECT_EQ(error.nativeText(), QString::fromUtf8(c.text)) << "the text itself is unchanged";
  }
}

}  // namespace
