#pragma once

// An installed account for the pickers, whose send and download paths are recorded by the test:
// each call is noted in order, and a test can fail or hold a call.

#include "backend/base/user_message_error.h"
#include "chat/pickers/picker_services.h"
#include "chatlist_fixture.h"
#include "coroutine_gate.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace diz::pickers::testing {

using chatlist::testing::DizRoom;
using chatlist::testing::roomOf;

class PickerTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    PickerServices services;
    services.hooks.snackBar = [this](const QString& text) { snackBars.append(text); };
    services.hooks.errorText = [](const std::exception_ptr& error) {
      try {
        std::rethrow_exception(error);
      } catch (const DizError& e) {
        return e.message();
      } catch (...) {
        return QStringLiteral("?");
      }
    };
    services.closePage = [this] { ++closes; };
    services.sendFile = [this](QString roomId, backend::OutgoingAttachment file,
                               std::optional<Json> extra) -> QCoro::Task<void> {
      calls.append(QStringLiteral("file %1 %2 %3 %4")
                       .arg(roomId, file.fileName, QString::fromUtf8(file.bytes), file.mimeType.value_or(QString())));
      const QString name = file.fileName;
      sentFiles.push_back({std::move(file), std::move(extra)});
      co_await pass(name);
    };
    services.sendText = [this](QString roomId, QString text,
                               std::optional<chat::LinkPreview> preview) -> QCoro::Task<void> {
      calls.append(QStringLiteral("text %1 %2").arg(roomId, text));
      sentPreviews.append(preview);
      co_await pass(text);
    };
    services.download = [this](backend::DizMessage message) -> QCoro::Task<std::optional<QByteArray>> {
      calls.append(QStringLiteral("download ") + (message.media ? message.media->uri.toString() : QString()));
      co_return std::as_const(downloaded);
    };
    PickerServices::install(std::move(services));
  }
  void TearDown() override {
    PickerServices::uninstall();
    ChatListAccountTest::TearDown();
  }

  // Holds the call when `holdOn` names it, then fails it when `failOn` does.
  QCoro::Task<void> pass(QString what) {
    if (what == holdOn) co_await gate.wait();
    if (what == failOn) throw backend::UserMessageError(QStringLiteral("Abgelehnt: ") + what);
  }

  QStringList calls;
  // Each sent file as it went, with its extra content.
  struct SentFile {
    backend::OutgoingAttachment file;
    std::optional<Json> extra;
  };
  std::vector<SentFile> sentFiles;
  // The preview each sent text took along.
  QList<std::optional<chat::LinkPreview>> sentPreviews;
  QStringList snackBars;
  int closes = 0;
  QString failOn;
  QString holdOn;
  diz::testing::CoroutineGate gate;
  std::optional<QByteArray> downloaded;
};

}  // namespace diz::pickers::testing
