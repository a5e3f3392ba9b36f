#pragma once

#include "accounts/signin/screen_hooks.h"
#include "backend/base/diz_message.h"
#include "backend/timeline/outgoing_attachment.h"
#include "chat/text/link_preview.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>

namespace diz::pickers {

// What the two chat pickers reach beyond themselves, filled once by the composition root. An
// empty send or download slot goes through the installed backend; an empty hook does nothing.
struct PickerServices {
  // The snack bar (4 s) and the user text of a failure.
  accounts::ScreenHooks hooks;
  // The text of an inline language map in the current language; empty: the German entry.
  std::function<QString(const QVariantMap& byCode)> localized;
  // Takes the picker's page off the navigation stack.
  std::function<void()> closePage;
  // Empty: RoomsFacade::sendFile with the extra content (a voice message's marker), and the
  // upload booked on the account's storage.
  std::function<QCoro::Task<void>(QString roomId, backend::OutgoingAttachment file, std::optional<Json> extra)>
      sendFile;
  // Empty: sendTextWithSharedPreview, with the given preview or one fetched for the text's link.
  std::function<QCoro::Task<void>(QString roomId, QString text, std::optional<chat::LinkPreview> preview)> sendText;
  // Whether a chat allows link previews; empty: all do.
  std::function<bool(const QString& roomId)> previewsAllowed;
  // The app's own links, which get no preview; empty: none is.
  chat::AppLinkCheck isAppLink;
  // A message's media; none when it could not be loaded. Empty: MediaService::download.
  std::function<QCoro::Task<std::optional<QByteArray>>(backend::DizMessage message)> download;

  static void install(PickerServices services);
  static void uninstall();
  // With the backend's paths in every send and download slot left empty.
  static PickerServices current();
};

// A text of the pickers in the current language, from its forms in de, en, nl, fr, es, it, pt.
QString pickerText(const std::array<const char16_t*, 7>& texts);

}  // namespace diz::pickers
