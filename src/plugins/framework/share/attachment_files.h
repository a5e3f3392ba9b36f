#pragma once

// Opening a record's attachment (a message the record names) goes the chat's way
// (chat/view/messages/attachment_opening.h): the file downloaded, its encrypted copy kept, a plain copy (mode 0600) in
// this run's private folder of opened attachments, copies older than an hour removed, and the question before a file
// that could run.

#include "backend/base/diz_message.h"
#include "chat/view/messages/attachment_opening.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace diz::plugins {

// The message's file reference: the encrypted "file", else the plain "url"; none without either.
std::optional<backend::MediaReference> attachmentMediaOf(const backend::DizMessage& message);
// The name of the local copy: safeFileName of the file's name, else of the message's body.
QString attachmentCopyName(const backend::DizMessage& message);

// Downloads the file, keeps its encrypted copy and writes the plain copy; its path, none when
// nothing came back or the copy could not be written.
QCoro::Task<std::optional<QString>> downloadAttachmentFile(chatview::AttachmentOpening opening,
                                                           backend::DizMessage message);
// The same, then opened with the system (a file that could run only after the question): none
// when it opened, else the German text to show; an empty text when the user said no.
QCoro::Task<std::optional<QString>> openAttachmentFile(chatview::AttachmentOpening opening,
                                                       backend::DizMessage message);
// A record's attachment opened: the message fetched (none: "Anhang nicht mehr vorhanden."), then
// openAttachmentFile through `opening`, else the account's media, this run's folder of opened
// copies and the desktop (nothing back: "Datei konnte nicht geladen werden."). None when it
// opened, else the German text to show, empty when the user said no.
QCoro::Task<std::optional<QString>> openBoardAttachment(
    std::optional<chatview::AttachmentOpening> opening,
    std::function<QCoro::Task<std::optional<backend::DizMessage>>()> fetch);
// The same for a screen's chip: the problem shown in the screen's snack bar in the language
// `shown` gives the German text, any other failure as its error; true once it opened. The caller
// checks its own lifetime after the wait.
QCoro::Task<bool> openBoardAttachmentOn(QPointer<QObject> screen, std::optional<chatview::AttachmentOpening> opening,
                                        std::function<QCoro::Task<std::optional<backend::DizMessage>>()> fetch,
                                        std::function<QString(const QString& german)> shown);

}  // namespace diz::plugins
