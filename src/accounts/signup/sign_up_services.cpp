#include "accounts/signup/sign_up_services.h"

namespace diz::signup {
namespace {

SignUpServices& installed() {
  static SignUpServices services;
  return services;
}

}  // namespace

void SignUpServices::install(SignUpServices services) { installed() = std::move(services); }

void SignUpServices::uninstall() { installed() = SignUpServices{}; }

const SignUpServices& SignUpServices::current() { return installed(); }

QCoro::Task<void> copySecretText(QString secret) {
  const std::function<QCoro::Task<void>(QString)> copy = SignUpServices::current().copySecret;
  if (copy) co_await copy(std::move(secret));
}

}  // namespace diz::signup
