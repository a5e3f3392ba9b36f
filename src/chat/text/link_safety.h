#pragma once

// What a tap on a message link does: the app's own links go to the deep link handler, any other
// link opens outside the app, after a warning when it looks disguised.

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace diz::chat {

// The tricks that disguise a link, in the order they are looked for.
enum class LinkAuffaelligkeit { nameVorDerAdresse, aehnlicheZeichen, zahlenadresse };

// The warning's German source text.
QString linkFindingText(LinkAuffaelligkeit finding);
// The first trick an http or https link shows; none for other schemes.
std::optional<LinkAuffaelligkeit> classifyLink(const QUrl& url);

struct MessageLinkParts {
  // Takes an app link and answers true, or answers false for any other link.
  std::function<bool(const QUrl& url)> openAppLink;
  // The warning dialog's answer: true opens. Empty: nothing opens.
  std::function<QCoro::Task<bool>(QUrl url, LinkAuffaelligkeit finding)> askWarning;
  // Opens outside the app; empty: the desktop's default application.
  std::function<void(const QUrl& url)> openExternal;
};

// A message link as a URL: none when it does not parse or has no scheme.
std::optional<QUrl> messageLinkUrl(const QString& target);
// The schemes a message link may open outside the app.
bool opensExternally(const QUrl& url);
// True without asking when nothing is found; else the dialog's answer.
QCoro::Task<bool> confirmRiskyLink(QUrl url, std::function<QCoro::Task<bool>(QUrl, LinkAuffaelligkeit)> askWarning);
// Never fails; a failed external opening is ignored.
QCoro::Task<void> openMessageLink(QString target, MessageLinkParts parts);

// The app's own links, as the app fills them in (the deep link handler over its app link
// parser); an empty slot takes none.
void setAppLinkOpener(std::function<bool(const QUrl& url)> opener);
std::function<bool(const QUrl& url)> appLinkOpener();

}  // namespace diz::chat
