// Opening a card's attachment: the plain copy under its safe name, mode 0600, in the run's
// private folder, its encrypted copy kept; nothing for a message without a file or a download
// that brings nothing.

#include "plugins/kanban/kanban_files.h"

#include "base/text.h"
#include "run_task.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace diz::kanban::files_test {
namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// The body is copied out of the content, so a test states it once, in the JSON; content without a
// body gives an empty string.
backend::DizMessage messageWith(const char* content) {
  backend::DizMessage message;
  message.eventId = s("$e");
  message.content = Json::parse(content);
  message.body = toQString(message.content->value("body", std::string()));
  return message;
}

TEST(KanbanAttachmentFiles, ThePlainCopyGetsItsSafeNameInThePrivateFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList kept;
  QStringList asked;
  chatview::AttachmentOpening opening;
  opening.folder = dir.path();
  // Records the media reference it is asked for as JSON text, which lets the test see exactly
  // which part of the message content was passed on.
  opening.download = [&asked](backend::MediaReference media) -> QCoro::Task<std::optional<QByteArray>> {
    asked.append(toQString(media.source.dump()));
    co_return QByteArray("PDF-Inhalt");
  };
  opening.keepEncrypted = [&kept](QString name, QByteArray) -> QCoro::Task<void> {
    kept.append(name);
    co_return;
  };
  const std::optional<QString> path = testing::runTask(downloadAttachmentFile(
      opening, messageWith(R"({"msgtype":"m.file","body":"Übersicht 2024.pdf","url":"mxc://hs/abc"})")));
  ASSERT_TRUE(path);
  // "Ü" and the space each turn into one underscore, while digits and the extension stay.
  EXPECT_EQ(QFileInfo(*path).fileName(), s("_bersicht_2024.pdf"));
  EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
  QFile copy(*path);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), QByteArray("PDF-Inhalt"));
  // Qt also reports the current user's rights as separate flags, so single flags are tested
  // instead of comparing the whole value with owner read and write.
  const QFileDevice::Permissions mode = QFile::permissions(*path);
  EXPECT_TRUE(mode.testFlag(QFileDevice::ReadOwner) && mode.testFlag(QFileDevice::WriteOwner));
  for (const QFileDevice::Permission other : {QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
                                              QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther}) {
    EXPECT_FALSE(mode.testFlag(other)) << "mode 0600";
  }
  // Exactly one download, and its source holds the url alone, without msgtype or body.
  EXPECT_EQ(asked, QStringList{s(R"({"url":"mxc://hs/abc"})")});
  ASSERT_EQ(kept.size(), 1);
  // Only the ending is compared, which leaves room for a prefix before the safe name.
  EXPECT_TRUE(kept.first().endsWith(s("_bersicht_2024.pdf"))) << kept.first().toStdString();

  // An encrypted file is fetched by its "file" map.
  asked.clear();
  // The body ".." would name the parent folder; the copy is stored as "datei" inside the private
  // folder instead.
  EXPECT_TRUE(testing::runTask(downloadAttachmentFile(
      opening, messageWith(R"({"msgtype":"m.file","body":"..","file":{"url":"mxc://hs/enc"}})"))));
  EXPECT_EQ(asked, QStringList{s(R"({"file":{"url":"mxc://hs/enc"}})")});
  EXPECT_TRUE(QFile::exists(dir.filePath(s("datei"))));

  EXPECT_FALSE(testing::runTask(downloadAttachmentFile(opening, messageWith(R"({"msgtype":"m.text","body":"x"})"))));
  // This message does have a url, so the empty result can only come from the download that brings
  // nothing.
  opening.download = [](backend::MediaReference) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; };
  EXPECT_FALSE(testing::runTask(
      downloadAttachmentFile(opening, messageWith(R"({"msgtype":"m.file","body":"a","url":"mxc://hs/a"})"))));
}

}  // namespace
}  // namespace diz::kanban::files_test
