/*
 * Builds the set of root certificates and the TLS configuration that trusts them. A TrustedRoots
 * reads the PEM texts from the app's resources and, if one is named, an extra file, and keeps
 * certificates, texts and configuration side by side. The process shares one instance, made on
 * first demand, and the accessors at the end read from it.
 */
#include "shared/trusted_roots.h"

#include "base/diz_error.h"

#include <QFile>
#include <QSslSocket>

#include <memory>

namespace diz::shared {

namespace {

QString readResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw DizError(QStringLiteral("Stammzertifikat fehlt: ") + path);
  return QString::fromUtf8(file.readAll());
}

QList<QSslCertificate> parsePem(const QString& pem) { return QSslCertificate::fromData(pem.toUtf8(), QSsl::Pem); }

}  // namespace

QList<QString> TrustedRoots::builtInPems() {
  return {readResource(QStringLiteral(":/assets/certs/isrg_root_x1.pem")),
          readResource(QStringLiteral(":/assets/certs/isrg_root_x2.pem"))};
}

TrustedRoots::TrustedRoots(const QString& extraCaFile) {
  for (const QString& pem : builtInPems()) {
    m_certificates.append(parsePem(pem));
    m_pems.append(pem);
  }
  if (!extraCaFile.isEmpty()) {
    QFile file(extraCaFile);
    if (!file.open(QIODevice::ReadOnly))
      throw DizError(QStringLiteral("Zusätzliche Zertifizierungsstelle nicht lesbar: ") + extraCaFile);
    const QList<QSslCertificate> extra = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (extra.isEmpty())
      throw DizError(QStringLiteral("Zusätzliche Zertifizierungsstelle ohne Zertifikat: ") + extraCaFile);
    // A file with three certificates adds three entries to both lists, each text encoded anew from
    // its certificate.
    for (const QSslCertificate& certificate : extra) {
      m_certificates.append(certificate);
      m_pems.append(QString::fromUtf8(certificate.toPem()));
    }
  }
  // Comes last, because the configuration takes the list as it stands at this moment.
  m_configuration = configurationTrusting(m_certificates);
}

QSslConfiguration configurationTrusting(const QList<QSslCertificate>& certificates) {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  // Replacing the list also turns off the loading of the platform's roots on demand.
  configuration.setCaCertificates(certificates);
  configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
  return configuration;
}

QSslConfiguration configurationTrustingPems(const QList<QString>& pems) {
  QList<QSslCertificate> certificates;
  for (const QString& pem : pems) certificates.append(parsePem(pem));
  return configurationTrusting(certificates);
}

namespace {
// A static inside a function is made on first use, so the slot is ready even for callers that run
// during static initialization. It is null until ensureTrustedRoots fills it.
std::unique_ptr<const TrustedRoots>& sharedSlot() {
  static std::unique_ptr<const TrustedRoots> roots;
  return roots;
}
}  // namespace

void ensureTrustedRoots() {
  if (sharedSlot()) return;
  // If the constructor throws, the slot stays empty and the next call tries again. Check and
  // assignment take no lock, so the first call must have returned before other threads ask.
  sharedSlot() = std::make_unique<const TrustedRoots>(qEnvironmentVariable(TrustedRoots::kExtraCaVariable));
}

const TrustedRoots& sharedTrustedRoots() {
  ensureTrustedRoots();
  return *sharedSlot();
}

QList<QString> trustedRootPems() { return sharedTrustedRoots().pems(); }

QList<QSslCertificate> trustedRootCertificates() { return sharedTrustedRoots().certificates(); }

}  // namespace diz::shared
