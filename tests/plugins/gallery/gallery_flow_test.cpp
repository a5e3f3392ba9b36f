// The photo gallery end to end in the app as its start composes it, with the real native library
// against the local servers over HTTPS, through the app's own openers: Anna (level 100) opens the
// space's module "Foto-Galerie", creates "Sommerfest" on the channel "Allgemein" for everyone
// (the server holds the record only as a vault envelope), opens it from the channel's module tab,
// uploads three pictures through the picker's seam ("0/3" … "2/3", no caption asked) and one with
// a caption, pages through them in the viewer, switches the gallery to moderators only, so that
// an image Bernd sends into the channel with the gallery's id stays out of it, removes a photo by
// a long press and one in the viewer, and deletes the gallery, whose photos stay in the chat.
// Bernd is an account of the client API only: he joins the space and the channel and sends his
// image through the server.

#include "backend/state/room_state_access.h"
#include "backend/timeline/room_timeline.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/gallery/gallery_album_index.h"
#include "plugins/gallery/gallery_records.h"
#include "plugins/gallery/gallery_screens.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::gallery_flow {
namespace {

using diz::testing::runTask;
namespace gallery = plugins::gallery;

QString s(const char* text) { return QString::fromUtf8(text); }

class GalleryFlow : public PluginScreensFlow {
 protected:
  void TearDown() override {
    gallery::setGalleryImagePickerForTests({});
    PluginScreensFlow::TearDown();
  }
  void tapShown(const char* name) {
    QQuickItem* item = shown(name);
    ASSERT_NE(item, nullptr) << name;
    tap(item);
  }
  QObject* popup(const char* name) const { return m_window->findChild<QObject*>(s(name)); }
  bool popupShown(const char* name, bool shown) {
    return QTest::qWaitFor([&] { return popup(name) && popup(name)->property("opened").toBool() == shown; }, kWait);
  }
  // A picture of 400 × 300 in one colour, saved as JPEG under the name.
  QUrl picture(const QString& name, Qt::GlobalColor colour) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = m_files.filePath(name);
    EXPECT_TRUE(image.save(path, "JPEG"));
    return QUrl::fromLocalFile(path);
  }
  void longPress(QQuickItem* item, const char* dialog) {
    ASSERT_TRUE(diz::testing::scrollIntoView(m_window, item));
    const QPoint middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, middle);
    ASSERT_TRUE(popupShown(dialog, true));
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, middle);
  }
  // A finger's swipe across the pages: to the next page (leftwards) or the one before.
  void swipe(QQuickItem* pages, bool toNext) {
    const qreal y = pages->height() / 2;
    const qreal width = pages->width();
    const qreal from = toNext ? width * 0.85 : width * 0.15;
    const qreal to = toNext ? width * 0.1 : width * 0.9;
    const QPoint start = pages->mapToScene(QPointF(from, y)).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, start);
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step) {
      const qreal x = from + (to - from) * step / kSteps;
      QTest::mouseMove(m_window, pages->mapToScene(QPointF(x, y)).toPoint(), 16);
    }
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, pages->mapToScene(QPointF(to, y)).toPoint());
  }
  QStringList bodiesOf(const gallery::GalleryScreenController& grid) {
    QStringList bodies;
    for (const QVariant& photo : grid.photos()) {
      const nlohmann::json content = nlohmann::json::parse(photo.toMap().value(s("source")).toString().toStdString());
      bodies.append(QString::fromStdString(content.value("body", std::string())));
    }
    return bodies;
  }
  QString warnings() const { return m_qmlWarnings.join(QLatin1Char('\n')); }

  QTemporaryDir m_files;
};

TEST_F(GalleryFlow, AModeratorsGalleryFromTheModulePageToTheDeletion) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-galerie", "bernd-galerie", bernd));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(s("Vereinsleben"), std::nullopt), kWait);
  const QString channel = runTask(rooms::createChannel(s("Allgemein"), space), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  for (const QString& room : {space, channel}) {
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/join", bernd.token).is_null());
  }
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("photo_gallery")), kWait);

  // 1. The module page: no gallery yet, then "Sommerfest" on "Allgemein" for everyone.
  Router::instance().go(s("/space/") + space + s("/apps/photo_gallery"));
  QQuickItem* listScreen = shown("galleryListScreen");
  ASSERT_NE(listScreen, nullptr) << warnings().toStdString();
  auto* list = listScreen->property("controller").value<gallery::GalleryListController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->found() && list->moderator(); }, kWait));
  EXPECT_EQ(textOf(shown("galleryEmptyText")), s("Noch keine Galerie. Leg die erste an!"));
  saveShot(m_window, s("gallery-list-empty"));
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << "list: " << warnings().toStdString();
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryNew"));
  ASSERT_TRUE(popupShown("galleryNewDialog", true));
  EXPECT_FALSE(find("galleryNewCreate")->isEnabled()) << "no name yet";
  ASSERT_NO_FATAL_FAILURE(type(shown("galleryNewName"), s("Sommerfest")));
  EXPECT_TRUE(find("galleryNewCreate")->isEnabled());
  EXPECT_EQ(find("galleryNewChannel")->property("currentValue").toString(), channel);
  saveShot(m_window, s("gallery-new-dialog"));
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryNewCreate"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("galleryRowName") == QStringList{s("Sommerfest")}; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(visibleTexts("galleryRowLine"), QStringList{s("Channel: Allgemein · Alle dürfen hochladen")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup("galleryNewDialog")->property("visible").toBool(); }, kWait));
  saveShot(m_window, s("gallery-list"));
  gallery::GalleryAlbumIndex& index = gallery::GalleryAlbumIndex::of(*graph);
  ASSERT_EQ(index.albumsOf(space).size(), 1);
  const QString albumId = index.albumsOf(space).at(0).id;
  EXPECT_EQ(albumId.size(), 36);
  {
    const std::string path =
        "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.gallery.config/" + escaped(albumId);
    nlohmann::json held;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          held = getJson(path, bernd.token);
          return !held.is_null() && held.contains("ct");
        },
        kWait))
        << held.dump();
    EXPECT_EQ(held.dump().find("Sommerfest"), std::string::npos) << "only the vault's envelope";
  }

  // 2. The channel's module button opens the gallery; three pictures through the picker's seam.
  Router::instance().go(s("/chat/") + channel);
  QQuickItem* chatScreen = shown("chatScreen");
  ASSERT_NE(chatScreen, nullptr) << warnings().toStdString();
  auto* chat = chatScreen->property("controller").value<chatview::ChatScreenController*>();
  ASSERT_NE(chat, nullptr);
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << "chat: " << warnings().toStdString();
  QQuickItem* tab = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* item : findItems(m_window->contentItem(), s("headerModuleButton"))) {
          if (item->isVisible() && item->property("tooltip").toString() == s("Sommerfest")) tab = item;
        }
        return tab != nullptr;
      },
      kWait))
      << [&] {
           QStringList tips;
           for (QQuickItem* item : findItems(m_window->contentItem(), s("headerModuleButton"))) {
             tips.append(item->property("tooltip").toString());
           }
           QStringList modules;
           for (const QVariant& module : chat->appBarTabs()) modules.append(module.toMap().value(s("name")).toString());
           return (tips.join(s(",")) + s(" | ") + modules.join(s(",")) + s(" | ") + warnings()).toStdString();
         }();
  tap(tab);
  QQuickItem* gridScreen = shown("galleryScreen");
  ASSERT_NE(gridScreen, nullptr) << warnings().toStdString();
  auto* grid = gridScreen->property("controller").value<gallery::GalleryScreenController*>();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->loading(); }, kWait));
  EXPECT_TRUE(grid->errorText().isEmpty()) << grid->errorText().toStdString();
  EXPECT_EQ(textOf(find("galleryTitle")), s("Sommerfest"));
  EXPECT_EQ(textOf(shown("galleryNoPhotosText")), s("Noch keine Fotos. Tippe auf +, um das erste hochzuladen."));
  saveShot(m_window, s("gallery-grid-empty"));
  const QList<QUrl> three{picture(s("rot.jpg"), Qt::red), picture(s("gruen.jpg"), Qt::green),
                          picture(s("blau.jpg"), Qt::blue)};
  gallery::setGalleryImagePickerForTests([&] { return three; });
  QStringList shownProgress;
  QObject::connect(grid, &gallery::GalleryScreenController::changed, grid, [&] {
    const QString text = textOf(find("galleryUpload"));
    if (shownProgress.isEmpty() || shownProgress.last() != text) shownProgress.append(text);
  });
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryUpload"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->uploading() && grid->photos().size() == 3; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_FALSE(popup("galleryCaptionDialog")->property("opened").toBool()) << "no caption for three";
  EXPECT_TRUE(shownProgress.contains(s("0/3"))) << shownProgress.join(s(",")).toStdString();
  EXPECT_TRUE(shownProgress.contains(s("1/3"))) << shownProgress.join(s(",")).toStdString();
  EXPECT_TRUE(shownProgress.contains(s("2/3"))) << shownProgress.join(s(",")).toStdString();
  EXPECT_EQ(textOf(find("galleryUpload")), s("+"));

  // 3. Newest first, the oldest first after the sort button.
  EXPECT_EQ(bodiesOf(*grid), (QStringList{s("blau.jpg"), s("gruen.jpg"), s("rot.jpg")}));
  ASSERT_NO_FATAL_FAILURE(tapShown("gallerySort"));
  EXPECT_EQ(grid->sortText(), s("Älteste zuerst"));
  EXPECT_EQ(bodiesOf(*grid), (QStringList{s("rot.jpg"), s("gruen.jpg"), s("blau.jpg")}));
  ASSERT_NO_FATAL_FAILURE(tapShown("gallerySort"));
  EXPECT_EQ(grid->sortText(), s("Neueste zuerst"));
  saveShot(m_window, s("gallery-grid"));

  // One picture with its caption.
  const QList<QUrl> one{picture(s("see.jpg"), Qt::cyan)};
  gallery::setGalleryImagePickerForTests([&] { return one; });
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryUpload"));
  ASSERT_TRUE(popupShown("galleryCaptionDialog", true));
  ASSERT_NO_FATAL_FAILURE(type(shown("galleryCaptionField"), s("  Am See ")));
  saveShot(m_window, s("gallery-caption"));
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryCaptionUpload"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->uploading() && grid->photos().size() == 4; }, kWait));
  EXPECT_EQ(grid->photos().at(0).toMap().value(s("caption")).toString(), s("Am See"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("galleryPhotoCaption") == QStringList{s("Am See")}; }, kWait));

  // The viewer from the second cell: "2 / 4", paged to "3 / 4", its delete removes that photo.
  const QString second = grid->photos().at(1).toMap().value(s("key")).toString();
  const QString third = grid->photos().at(2).toMap().value(s("key")).toString();
  const QByteArray secondCell = (s("galleryPhoto_") + second).toUtf8();
  tap(shown(secondCell.constData()));
  QQuickItem* viewer = shown("galleryViewer");
  ASSERT_NE(viewer, nullptr) << warnings().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("galleryViewerTitle")) == s("2 / 4"); }, kWait));
  // The push is over once the grid below is hidden.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !gridScreen->isVisible(); }, kWait));
  swipe(find("galleryViewerPages"), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("galleryViewerTitle")) == s("3 / 4"); }, kWait));
  auto* pageList = find("galleryViewerPages")->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(pageList, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pageList->property("moving").toBool(); }, kWait));
  saveShot(m_window, s("gallery-viewer"));
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryViewerDelete"));
  ASSERT_TRUE(popupShown("galleryViewerRemoveDialog", true));
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryViewerRemoveDialogConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("galleryViewerTitle")) == s("3 / 3"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->photos().size() == 3; }, kWait));
  for (const QVariant& photo : grid->photos()) EXPECT_NE(photo.toMap().value(s("key")).toString(), third);
  // The question's fade is over before the finger moves.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !popup("galleryViewerRemoveDialog")->property("visible").toBool(); }, kWait));
  swipe(find("galleryViewerPages"), false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("galleryViewerTitle")) == s("2 / 3"); }, kWait))
      << textOf(find("galleryViewerTitle")).toStdString() << " "
      << find("galleryViewerPages")->property("currentIndex").toInt() << " "
      << find("galleryViewerPages")->property("count").toInt();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* arrow : findItems(viewer, s("backArrow"))) {
          if (arrow->isVisible()) {
            tap(arrow);
            return true;
          }
        }
        return false;
      },
      kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gridScreen->isVisible() && !find("galleryViewer"); }, kWait));

  // 4. Back on the list: moderators only. Bernd's image with the gallery's id stays out.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* arrow : findItems(m_window->contentItem(), s("backArrow"))) {
          if (arrow->isVisible() && gridScreen->isAncestorOf(arrow)) {
            tap(arrow);
            return true;
          }
        }
        return false;
      },
      kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("galleryScreen"); }, kWait));
  Router::instance().go(s("/space/") + space + s("/apps/photo_gallery"));
  listScreen = shown("galleryListScreen");
  ASSERT_NE(listScreen, nullptr);
  list = listScreen->property("controller").value<gallery::GalleryListController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows().size() == 1; }, kWait));
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryRowMenu"));
  ASSERT_TRUE(popupShown("galleryMenu", true));
  EXPECT_EQ(textOf(shown("galleryMode")), s("Auf „nur Moderatoren“ umstellen"));
  saveShot(m_window, s("gallery-menu"));
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryMode"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("galleryRowLine") == QStringList{s("Channel: Allgemein · Nur Moderatoren")}; }, kWait));
  ASSERT_EQ(index.albumsOf(space).at(0).mode, gallery::GalleryUploadMode::curated);

  const nlohmann::json image{{"msgtype", "m.image"},
                             {"body", "fremd.jpg"},
                             {"url", "mxc://localhost/fremd"},
                             {"info", {{"mimetype", "image/jpeg"}, {"w", 10}, {"h", 10}, {"size", 100}}},
                             {"com.diz.gallery", albumId.toStdString()}};
  const nlohmann::json sent =
      call("PUT", "/_matrix/client/v3/rooms/" + escaped(channel) + "/send/m.room.message/bernd-1", bernd.token, image);
  ASSERT_FALSE(sent.is_null());
  const QString bernds = q(sent["event_id"].get<std::string>());
  tapShown(QByteArray((s("galleryRow_") + albumId).toUtf8()).constData());
  gridScreen = shown("galleryScreen");
  ASSERT_NE(gridScreen, nullptr);
  grid = gridScreen->property("controller").value<gallery::GalleryScreenController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->loading() && grid->photos().size() == 3; }, kWait));
  // Bernd's image is in the channel, but not in the gallery for moderators.
  std::shared_ptr<backend::RoomTimeline> timeline = runTask(graph->roomsFacade().openTimeline(channel), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizMessage& message : timeline->messageSnapshot()) {
          if (message.eventId == bernds) return true;
        }
        return false;
      },
      kWait));
  grid->rebuild();
  EXPECT_EQ(grid->photos().size(), 3);
  for (const QVariant& photo : grid->photos()) EXPECT_NE(photo.toMap().value(s("key")).toString(), bernds);
  EXPECT_TRUE(grid->canUpload()) << "a moderator still uploads";

  // 5. A long press removes the newest photo, once the push is over.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !listScreen->isVisible(); }, kWait));
  const QString newest = grid->photos().at(0).toMap().value(s("key")).toString();
  const QByteArray newestCell = (s("galleryPhoto_") + newest).toUtf8();
  ASSERT_NO_FATAL_FAILURE(longPress(shown(newestCell.constData()), "galleryRemoveDialog"));
  saveShot(m_window, s("gallery-remove"));
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryRemoveDialogConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->photos().size() == 2; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();

  // 6. The gallery goes; its photos stay in the channel's chat.
  const QStringList remaining{grid->photos().at(0).toMap().value(s("key")).toString(),
                              grid->photos().at(1).toMap().value(s("key")).toString()};
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* arrow : findItems(m_window->contentItem(), s("backArrow"))) {
          if (arrow->isVisible() && gridScreen->isAncestorOf(arrow)) {
            tap(arrow);
            return true;
          }
        }
        return false;
      },
      kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("galleryScreen") && listScreen->isVisible(); }, kWait));
  // A rename first: the name stored trimmed.
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryRowMenu"));
  ASSERT_TRUE(popupShown("galleryMenu", true));
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryRename"));
  ASSERT_TRUE(popupShown("galleryRenameDialog", true));
  EXPECT_EQ(textOf(find("galleryRenameField")), s("Sommerfest"));
  QQuickItem* renameField = shown("galleryRenameField");
  ASSERT_NE(renameField, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(renameField, s("  Abschied ")));
  saveShot(m_window, s("gallery-rename"));
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryRenameSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("galleryRowName") == QStringList{s("Abschied")}; }, kWait));
  EXPECT_EQ(index.albumsOf(space).at(0).mode, gallery::GalleryUploadMode::curated) << "the mode stays";
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryRowMenu"));
  ASSERT_TRUE(popupShown("galleryMenu", true));
  EXPECT_EQ(textOf(shown("galleryMode")), s("Auf „alle dürfen hochladen“ umstellen"));
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryDelete"));
  ASSERT_TRUE(popupShown("galleryDeleteDialog", true));
  saveShot(m_window, s("gallery-delete"));
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows().isEmpty(); }, kWait));
  EXPECT_EQ(textOf(shown("galleryEmptyText")), s("Noch keine Galerie. Leg die erste an!"));
  EXPECT_EQ(graph->roomStateAccess().readState(space, gallery::kGalleryConfigType, albumId).value_or(Json()).dump(),
            "{}");
  int kept = 0;
  for (const backend::DizMessage& message : timeline->messageSnapshot()) {
    if (remaining.contains(message.eventId) && !message.isRedacted) ++kept;
  }
  EXPECT_EQ(kept, 2) << "the photos stay as images in the channel";
  runTask(timeline->close(), kWait);
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << warnings().toStdString();
}

}  // namespace
}  // namespace diz::app::gallery_flow
