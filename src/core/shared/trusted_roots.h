#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

namespace diz::shared {

// The root certificates the app's own TLS connections trust, and nothing of the platform's: the
// two public roots shipped with the app, then the certificates of the file a development or test
// setting names (VYNORA_CA_FILE). Verification itself is never loosened.
class TrustedRoots {
 public:
  // The setting that adds a certificate authority for development and tests.
  static constexpr const char* kExtraCaVariable = "VYNORA_CA_FILE";

  // The shipped roots plus the PEM certificates in `extraCaFile` (none when empty). A file that is
  // named but cannot be read or holds no certificate throws DizError: a start that silently
  // trusted less than it was told would only fail later and less clearly.
  explicit TrustedRoots(const QString& extraCaFile = {});

  // The two shipped roots, in their order (the RSA root X1, then the ECDSA root X2), as PEM text.
  static QList<QString> builtInPems();

  // Every trusted root, shipped ones first; the PEM texts are what the native core is given.
  QList<QSslCertificate> certificates() const { return m_certificates; }
  QList<QString> pems() const { return m_pems; }
  // A TLS configuration that trusts exactly these roots, with peer verification on.
  QSslConfiguration configuration() const { return m_configuration; }

 private:
  QList<QSslCertificate> m_certificates;
  // The shipped roots as shipped; an added file's certificates one PEM text each.
  QList<QString> m_pems;
  QSslConfiguration m_configuration;
};

// A TLS configuration that trusts exactly these certificates, with peer verification on.
QSslConfiguration configurationTrusting(const QList<QSslCertificate>& certificates);
// The same for roots given as PEM texts (as the native core's sessions hold them).
QSslConfiguration configurationTrustingPems(const QList<QString>& pems);

// Creates the process's shared roots on first call (from the setting as it is then); later calls
// do nothing. The start step calls it; every helper that needs the roots calls it too.
void ensureTrustedRoots();
// The process's shared roots; never replaced once made.
const TrustedRoots& sharedTrustedRoots();
// What the start sequence hands to the native core: the shared roots as PEM texts.
QList<QString> trustedRootPems();
QList<QSslCertificate> trustedRootCertificates();

}  // namespace diz::shared
