/*
 * Takes the target of a tapped message link through a fixed chain: parse it, offer it to the app's
 * own handler, check its scheme, warn if its address looks disguised, then open it. Each step can
 * end the chain without an error reaching the caller. The classifier and the scheme list are plain
 * functions of the URL; the dialog and both openers come in through the parts, so the chain itself
 * does not read the app link opener stored here.
 */
#include "chat/text/link_safety.h"

#include "shared/external_opener.h"

#include <QRegularExpression>

#include <algorithm>

#include <utility>

namespace diz::chat {

namespace {

std::function<bool(const QUrl&)>& installedAppLinkOpener() {
  static std::function<bool(const QUrl&)> opener;
  return opener;
}

bool isAscii(const QString& text) {
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

QString linkFindingText(LinkAuffaelligkeit finding) {
  switch (finding) {
    case LinkAuffaelligkeit::nameVorDerAdresse:
      return QStringLiteral(
          "Vor dem @ steht ein Name, der wie eine Adresse aussieht. Geöffnet wird die Seite dahinter.");
    case LinkAuffaelligkeit::aehnlicheZeichen:
      return QStringLiteral(
          "Die Adresse enthält Zeichen, die anderen zum Verwechseln ähnlich sehen. So werden bekannte Seiten "
          "nachgeahmt.");
    case LinkAuffaelligkeit::zahlenadresse:
      return QStringLiteral(
          "Der Link führt zu einer Zahlenadresse statt zu einem Namen. Seriöse Seiten tun das selten.");
  }
  // Reached only by a value outside the enum, since each finding returns its own text above.
  return {};
}

std::optional<LinkAuffaelligkeit> classifyLink(const QUrl& url) {
  // ftp addresses name a host as web addresses do and are disguised the same ways.
  const QString scheme = url.scheme().toLower();
  if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https") && scheme != QStringLiteral("ftp")) {
    return std::nullopt;
  }
  if (!url.userInfo().isEmpty()) {
    return LinkAuffaelligkeit::nameVorDerAdresse;
  }
  // Qt gives an international name either decoded or in its "xn--" form; both count.
  const QString host = QUrl::fromPercentEncoding(url.host(QUrl::FullyDecoded).toUtf8()).toLower();
  if (!isAscii(host)) {
    return LinkAuffaelligkeit::aehnlicheZeichen;
  }
  const QStringList labels = host.split(u'.');
  if (std::any_of(labels.cbegin(), labels.cend(),
                  [](const QString& label) { return label.startsWith(QStringLiteral("xn--")); })) {
    return LinkAuffaelligkeit::aehnlicheZeichen;
  }
  static const QRegularExpression digitsAndDots(QStringLiteral("^[0-9.]+$"));
  // The colon catches IPv6 hosts, which QUrl returns without their brackets; a port is not part of
  // the host.
  if (digitsAndDots.match(host).hasMatch() || host.contains(u':')) {
    return LinkAuffaelligkeit::zahlenadresse;
  }
  return std::nullopt;
}

std::optional<QUrl> messageLinkUrl(const QString& target) {
  const QUrl url(target.trimmed(), QUrl::StrictMode);
  // A target without a scheme, such as example.org/page, parses as a relative URL and is turned
  // down here.
  if (target.trimmed().isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
    return std::nullopt;
  }
  return url;
}

bool opensExternally(const QUrl& url) {
  // Only what a message's links can be; a message never starts a file, a script or a program.
  static const QStringList kSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                    QStringLiteral("mailto"), QStringLiteral("tel")};
  return kSchemes.contains(url.scheme().toLower());
}

// The parameters are taken by value because the coroutine can suspend while the dialog is open,
// and references to the caller's objects could dangle by then.
QCoro::Task<bool> confirmRiskyLink(QUrl url, std::function<QCoro::Task<bool>(QUrl, LinkAuffaelligkeit)> askWarning) {
  const std::optional<LinkAuffaelligkeit> finding = classifyLink(url);
  if (!finding) {
    co_return true;
  }
  // A suspicious link with nobody to ask stays closed.
  if (!askWarning) {
    co_return false;
  }
  QCoro::Task<bool> asking = askWarning(std::move(url), *finding);
  const bool open = co_await std::move(asking);
  co_return open;
}

QCoro::Task<void> openMessageLink(QString target, MessageLinkParts parts) {
  const std::optional<QUrl> url = messageLinkUrl(target);
  if (!url) {
    co_return;
  }
  // Has to come before the scheme check: an app link may use a scheme that the list for external
  // opening does not hold.
  if (parts.openAppLink && parts.openAppLink(*url)) {
    co_return;
  }
  if (!opensExternally(*url)) {
    co_return;
  }
  QCoro::Task<bool> confirming = confirmRiskyLink(*url, parts.askWarning);
  const bool open = co_await std::move(confirming);
  if (!open) {
    co_return;
  }
  if (parts.openExternal) {
    parts.openExternal(*url);
  } else {
    // A refused or failed launch stays silent.
    static_cast<void>(shared::openExternally(*url));
  }
}

// Replaces the opener set before; appLinkOpener hands out a copy, so one fetched earlier keeps the
// old target.
void setAppLinkOpener(std::function<bool(const QUrl&)> opener) { installedAppLinkOpener() = std::move(opener); }

std::function<bool(const QUrl&)> appLinkOpener() { return installedAppLinkOpener(); }

}  // namespace diz::chat
