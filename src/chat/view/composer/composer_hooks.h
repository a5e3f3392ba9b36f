#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

namespace diz::chatview {

// What the composer reaches beyond the chat: the app's snack bar and languages. The app installs
// them when it prepares its QML engine; an empty hook does nothing (texts: the German entry).
struct ComposerHooks {
  // A snack bar of 4 s.
  std::function<void(QString text)> snackBar;
  // An inline language map in the current language.
  std::function<QString(QVariantMap byCode)> pick;
  // The app's own links (invitations, short links), which get no preview card.
  std::function<bool(const QUrl& url)> isAppLink;

  static void install(ComposerHooks hooks);
  static const ComposerHooks& current();

  void showSnackBar(const QString& text) const;
  QString picked(const QVariantMap& byCode) const;
};

}  // namespace diz::chatview
