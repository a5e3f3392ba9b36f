// Which errors count as a refusal by the server, which kind of error the user is told about,
// and the text of the error a native-only operation fails with without a session.

#include "backend/base/backend_errors.h"
#include "backend/base/error_text.h"
#include "backend/base/transport_error.h"
#include "backend/session/backend_error_classifier.h"
#include "backend/session/native_calls.h"
#include "bridge/native_errors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include "test_text.h"

using namespace diz::backend;

namespace {

TEST(ServerRefusal, RecognisesTheServerPhraseAndMatrixCodesAsWholeWords) {
  struct Case {
    const char* text;
    bool refusal;
  };
  const Case cases[] = {
      {"the server returned an error: 403", true},
      {"Request failed: the server returned an error", true},
      {"M_FORBIDDEN", true},
      {"403 M_FORBIDDEN: not allowed", true},
      {"errcode=M_LIMIT_EXCEEDED, retry later", true},
      {"(M_UNKNOWN_TOKEN)", true},
      {"M_TOO_LARGE.", true},
      {"m_forbidden", false},  // lower case is no Matrix code
      {"M_forbidden", false},
      {"XM_FORBIDDEN", false},  // glued to a preceding letter
      {"äM_FORBIDDEN", false},  // also a non-ASCII letter
      {"_M_FORBIDDEN", false},  // an underscore is a word character too
      {"1M_FORBIDDEN", false},
      {"M_FORBIDDENx", false},  // no boundary after the code
      {"M_F", false},           // one capital and nothing more
      {"M_FO", true},
      {"M__", false},                           // the first character after M_ must be a capital
      {"The server returned an error", false},  // the phrase is matched as written
      {"Couldn't connect to server", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isServerRefusal(s(c.text)), c.refusal) << c.text;
  }
}

TEST(ServerRefusal, ReadsTheTextOfAnyError) {
  EXPECT_TRUE(isServerRefusal(diz::bridge::NativeError(s("M_FORBIDDEN: no"))));
  EXPECT_TRUE(isServerRefusal(std::runtime_error("M_NOT_FOUND")));
  EXPECT_FALSE(isServerRefusal(diz::bridge::NativeError(s("socket closed"))));
  // The lock of a protected section is not a refusal; the write path treats it like one itself.
  EXPECT_FALSE(isServerRefusal(PluginDataLockedException(s("zu"))));
  EXPECT_FALSE(isServerRefusal(std::exception_ptr()));
}

TEST(ErrorText, IsTheMessageOfOwnErrorsAndWhatOfOthers) {
  EXPECT_EQ(errorText(PluginDataLockedException(s("zu"))), s("PluginDataLockedException: zu"));
  EXPECT_EQ(errorText(std::runtime_error("plain ä")), s("plain ä"));
  EXPECT_EQ(errorText(std::make_exception_ptr(diz::bridge::NativeError(s("native text")))), s("native text"));
}

TEST(Classifier, MapsServerCodesAndTransportFailures) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    DizErrorKind kind;
  };
  using diz::bridge::NativeError;
  const Case cases[] = {
      {"forbidden", std::make_exception_ptr(NativeError(s("403 DIZ_ERRCODE=M_FORBIDDEN"))), DizErrorKind::forbidden},
      {"banned", std::make_exception_ptr(NativeError(s("403 DIZ_ERRCODE=M_BAD_STATE"))), DizErrorKind::forbidden},
      {"rate limit", std::make_exception_ptr(NativeError(s("DIZ_ERRCODE=M_LIMIT_EXCEEDED retry"))),
       DizErrorKind::rateLimited},
      {"too large", std::make_exception_ptr(LoginFailedException(s("M_TOO_LARGE"))), DizErrorKind::tooLarge},
      // The native core's own refusal before sending, as its text reaches the backend.
      {"too large for the core",
       std::make_exception_ptr(
           NativeError(s("Zustand setzen: Zustandsinhalt ist zu groß (90012 Bytes, höchstens 65536)"))),
       DizErrorKind::tooLarge},
      {"too large in other words", std::make_exception_ptr(NativeError(s("Das Bild ist zu groß (4000 px)"))),
       DizErrorKind::unknown},
      {"not found", std::make_exception_ptr(NativeError(s("x DIZ_ERRCODE=M_NOT_FOUND"))), DizErrorKind::notFound},
      {"other code", std::make_exception_ptr(NativeError(s("DIZ_ERRCODE=M_UNKNOWN"))), DizErrorKind::unknown},
      {"first code counts", std::make_exception_ptr(NativeError(s("DIZ_ERRCODE=M_NOT_FOUND DIZ_ERRCODE=M_FORBIDDEN"))),
       DizErrorKind::notFound},
      // A code marker decides even on a transport error.
      {"code on a transport error",
       std::make_exception_ptr(TransportError(TransportError::Kind::Socket, s("DIZ_ERRCODE=M_FORBIDDEN"))),
       DizErrorKind::forbidden},
      {"time-out", std::make_exception_ptr(TransportError(TransportError::Kind::Timeout, s("Zeitüberschreitung"))),
       DizErrorKind::network},
      {"socket",
       std::make_exception_ptr(TransportError(TransportError::Kind::Socket, s("Connection refused, uri=https://hs/x"))),
       DizErrorKind::network},
      {"tls", std::make_exception_ptr(TransportError(TransportError::Kind::TlsHandshake, s("handshake"))),
       DizErrorKind::network},
      {"http", std::make_exception_ptr(TransportError(TransportError::Kind::HttpProtocol, s("bad header"))),
       DizErrorKind::network},
      // A bare Matrix code without the marker is no server code.
      {"code without marker", std::make_exception_ptr(NativeError(s("M_FORBIDDEN"))), DizErrorKind::unknown},
      {"lower-case marker", std::make_exception_ptr(NativeError(s("DIZ_ERRCODE=m_forbidden"))), DizErrorKind::unknown},
      {"native network text", std::make_exception_ptr(NativeError(s("Couldn't connect to server"))),
       DizErrorKind::unknown},
      {"not an exception", std::make_exception_ptr(42), DizErrorKind::unknown},
  };
  const BackendErrorClassifier classifier;
  for (const Case& c : cases) {
    EXPECT_EQ(classifier.classify(c.error), c.kind) << c.name;
  }
}

TEST(NoSdkPath, NamesTheOperation) {
  EXPECT_EQ(NoSdkPathError(s("fetchAll")).message(),
            s("Ohne SDK nicht möglich: fetchAll. Der Spiegel hätte das übernehmen müssen; dass er es nicht tat, ist "
              "der eigentliche Fehler."));
}

}  // namespace
