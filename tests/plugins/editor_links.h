#pragma once

// Clicking the links of a rich-text editor in a composed run: a document with one link the desktop
// may open and two it must never see (a local file, a script), the click at a character's place
// in the window, and what reached the desktop meanwhile.

#include "shared/external_opener.h"
#include "window_input.h"

#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QUrl>

namespace diz::testing {

// "Datei" links a local file, "Skript" a script, "Plan" a web page; one line each.
inline const QString kEditorLinksDelta = QString::fromUtf8(
    "[{\"insert\":\"Datei\",\"attributes\":{\"link\":\"file:///etc/passwd\"}},{\"insert\":\"\\n\"},"
    "{\"insert\":\"Skript\",\"attributes\":{\"link\":\"javascript:alert(1)\"}},{\"insert\":\"\\n\"},"
    "{\"insert\":\"Plan\",\"attributes\":{\"link\":\"https://example.org/plan\"}},{\"insert\":\"\\n\"}]");
// The characters' places in that document: inside "Datei", "Skript" and "Plan".
inline constexpr int kFileLinkPosition = 2;
inline constexpr int kScriptLinkPosition = 8;
inline constexpr int kWebLinkPosition = 15;
inline const QUrl kWebLink{QStringLiteral("https://example.org/plan")};

// Every address handed to the desktop while it lives, none of them launched.
class DesktopLaunches {
 public:
  DesktopLaunches() {
    shared::setDesktopLauncher([this](const QUrl& url) {
      m_urls.append(url);
      return true;
    });
  }
  ~DesktopLaunches() { shared::setDesktopLauncher({}); }
  DesktopLaunches(const DesktopLaunches&) = delete;
  DesktopLaunches& operator=(const DesktopLaunches&) = delete;

  const QList<QUrl>& urls() const { return m_urls; }

 private:
  QList<QUrl> m_urls;
};

// A click in the middle of the character at `position` of the text field (a TextEdit), once a
// press there reaches the field.
inline ::testing::AssertionResult clickCharacter(QQuickWindow* window, QQuickItem* field, int position) {
  QRectF at;
  QRectF next;
  if (!QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, at), Q_ARG(int, position)) ||
      !QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, next), Q_ARG(int, position + 1))) {
    return ::testing::AssertionFailure() << "the field has no character places";
  }
  return clickThroughAt(window, field, QPointF((at.x() + next.x()) / 2, at.y() + at.height() / 2), Qt::LeftButton,
                        5000);
}

// The three links of that document clicked, the two the desktop must never see first.
inline ::testing::AssertionResult clickEditorLinks(QQuickWindow* window, QQuickItem* field) {
  for (const int position : {kFileLinkPosition, kScriptLinkPosition, kWebLinkPosition}) {
    ::testing::AssertionResult clicked = clickCharacter(window, field, position);
    if (!clicked) return clicked;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace diz::testing
