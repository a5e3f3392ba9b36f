// Runs the local home server and app server until it is told to stop (SIGTERM, SIGINT, or its
// parent ending), for tools/run without a configured home server. Prints the two settings the
// app needs, one per line:
//   VYNORA_HOMESERVER=https://127.0.0.1:<port>
//   VYNORA_CA_FILE=<the CA's file>
#include "local_servers.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
  // The servers' threads inherit the blocked signals; only sigwait below takes them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  // The servers never outlive the script that started them.
  prctl(PR_SET_PDEATHSIG, SIGTERM);

  const std::filesystem::path dir =
      argc > 1 ? std::filesystem::path(argv[1])
               : std::filesystem::temp_directory_path() / ("vynora_local_ca_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  diz::testing::LocalServers servers;
  const std::string caFile = servers.writeCaFile(dir.string());
  std::cout << "VYNORA_HOMESERVER=" << servers.baseUrl() << "\n"
            << "VYNORA_CA_FILE=" << caFile << std::endl;

  int signal = 0;
  sigwait(&stop, &signal);
  std::error_code ignored;
  std::filesystem::remove(caFile, ignored);
  return 0;
}
