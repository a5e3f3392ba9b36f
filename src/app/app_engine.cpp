#include "app_engine.h"

#include "bubble_hooks.h"
#include "chat_info_hooks.h"
#include "chat_screen_hooks.h"
#include "error_hooks.h"
#include "i18n.h"
#include "message_list_hooks.h"
#include "router/router.h"
#include "shared/group_call_provider.h"
#include "text/app_language.h"
#include "text/formats.h"
#include "text/snack_bar.h"
#include "text/user_error_text.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlEngine>

// The app's feature modules are linked in statically with the app module; every
// engine of the app finds them through this.
Q_IMPORT_QML_PLUGIN(Vynora_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_AccountsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_SignUpPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_ElementsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_HomePlugin)
Q_IMPORT_QML_PLUGIN(Vynora_HelpPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_ChatInfoPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_AvatarPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_ContactsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_ChatPlugin)

namespace diz::app {

QUrl mainQmlUrl() { return QUrl(QStringLiteral("qrc:/Vynora/App/qml/Main.qml")); }

void prepareEngine(QQmlEngine& engine) {
  engine.addImportPath(QStringLiteral("qrc:/"));
  chatinfo::ChatInfoHooks::install({
      hostSnackBar(SnackBarHost::Kind::Plain),
      hostSnackBar(SnackBarHost::Kind::Success),
      hostSnackBar(SnackBarHost::Kind::Error),
      [](const std::exception_ptr& error) { return userErrorText(error); },
      [](const QString& route) { Router::instance().push(route); },
      [](const QString& route) { Router::instance().go(route); },
      [](const QVariantMap& byCode) { return I18n::pickLocalized(byCode); },
      [](const QString& source) { return I18n::translate(source); },
  });
  chatview::MessageListHooks::install({
      [](const QDateTime& dateTime) { return formatDayLabel(dateTime); },
      [] { return languageCode(currentLanguage()); },
  });
  chatview::ChatScreenHooks chatScreen;
  chatScreen.snackBar = hostSnackBar(SnackBarHost::Kind::Plain);
  chatScreen.errorSnackBar = hostSnackBar(SnackBarHost::Kind::Error);
  chatScreen.errorText = [](const std::exception_ptr& error) { return userErrorText(error); };
  chatScreen.push = [](const QString& route) { Router::instance().push(route); };
  chatScreen.go = [](const QString& route) { Router::instance().go(route); };
  chatScreen.pick = [](const QVariantMap& byCode) { return I18n::pickLocalized(byCode); };
  chatScreen.translate = [](const QString& source) { return I18n::translate(source); };
  chatScreen.groupCallRoom = [] { return shared::GroupCallProvider::instance().callRoomId(); };
  chatview::ChatScreenHooks::install(std::move(chatScreen));
  chatview::BubbleHooks::install({
      hostSnackBar(SnackBarHost::Kind::Plain),
      [](const QString& source) { return I18n::translate(source); },
  });
  ErrorHooks::instance().attach(engine);
}

}  // namespace diz::app
