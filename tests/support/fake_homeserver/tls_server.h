// An HTTPS server over the test CA's loopback certificate, for the fakes of the tests.
#pragma once

#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace diz::testing {

class TestCa;

// Throws std::runtime_error naming `owner` when the certificate or the TLS setup fails.
std::unique_ptr<httplib::Server> makeTlsServer(const TestCa& ca, const char* owner);

// Binds the server to a free loopback port, serves it on `thread` and returns once it runs
// (stop() only reaches a server that already runs); the port.
int serveOnLoopback(httplib::Server& server, std::thread& thread, const char* owner);

}  // namespace diz::testing
