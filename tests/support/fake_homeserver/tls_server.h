// An HTTPS server over the test CA's loopback certificate, for the fakes of the tests.
#pragma once

#include <memory>

namespace httplib {
class Server;
}

namespace diz::testing {

class TestCa;

// Throws std::runtime_error naming `owner` when the certificate or the TLS setup fails.
std::unique_ptr<httplib::Server> makeTlsServer(const TestCa& ca, const char* owner);

}  // namespace diz::testing
