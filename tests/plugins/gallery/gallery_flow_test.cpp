// The photo gallery end to end in the app as its start composes it, with the real native library
// against the local servers over HTTPS, through the app's own openers, each member on his own
// device with his own screens (both devices exist before the first photo is sent, so the channel's
// keys reach both; the space's vault ring is held by both): Anna (level 100) opens the space's
// module "Foto-Galerie" and creates "Sommerfest" on the channel "Allgemein" for everyone (the
// server holds the record only as a vault envelope). Bernd (level 0) opens it from the channel's
// module tab and uploads three pictures through the picker's seam ("0/3" … "2/3", no caption
// asked). Anna's grid shows them newest first, her channel's timeline holds them as images and her
// chat page shows them as one collage of loaded pictures, opening the chat's viewer; she uploads
// one with a caption, pages through the photos in the viewer and removes one of Bernd's there.
// Bernd's grid no longer shows it; he may remove his own photos but not Anna's, and removes one by
// a long press. Anna switches the gallery to moderators only: Bernd's grid has no upload button,
// and an image he then sends into the channel with the gallery's id stays out of it. Anna renames
// the gallery and deletes it; its photos stay in the chat.

#include "backend/state/room_state_access.h"
#include "backend/timeline/outgoing_attachment.h"
#include "backend/timeline/room_timeline.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_ring_store.h"
#include "chats/visible_channels.h"
#include "member_devices.h"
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

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace diz::app::gallery_flow {
namespace {

using diz::testing::runTask;
namespace gallery = plugins::gallery;

QString s(const char* text) { return QString::fromUtf8(text); }

class GalleryFlow : public MemberDevices<PluginScreensFlow> {
 protected:
  void TearDown() override {
    gallery::setGalleryImagePickerForTests({});
    MemberDevices<PluginScreensFlow>::TearDown();
  }
  // The gallery's and the chat's screens go before the app starts over another device.
  void leaveScreens() override {
    Router::instance().go(s("/imprint"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !find("galleryScreen") && !find("galleryListScreen") && !find("chatScreen"); }, kWait));
  }
  // The device started again, holding the space's vault ring as both members do.
  void resumeHolding(const Device& device) {
    ASSERT_NO_FATAL_FAILURE(resumeOn(device));
    ASSERT_TRUE(m_ring);
    ASSERT_NO_FATAL_FAILURE(holdRing(m_ringId, *m_ring));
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
  static QString bodyOf(const QVariant& photo) {
    const nlohmann::json content = nlohmann::json::parse(photo.toMap().value(s("source")).toString().toStdString());
    return QString::fromStdString(content.value("body", std::string()));
  }
  QStringList bodiesOf(const gallery::GalleryScreenController& grid) {
    QStringList bodies;
    for (const QVariant& photo : grid.photos()) bodies.append(bodyOf(photo));
    return bodies;
  }
  static QVariantMap photoNamed(const gallery::GalleryScreenController& grid, const QString& body) {
    for (const QVariant& photo : grid.photos()) {
      if (bodyOf(photo) == body) return photo.toMap();
    }
    return {};
  }
  // The visible back arrow inside the screen, tapped.
  void backFrom(QQuickItem* screen) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* arrow : findItems(m_window->contentItem(), s("backArrow"))) {
            if (arrow->isVisible() && screen->isAncestorOf(arrow)) {
              tap(arrow);
              return true;
            }
          }
          return false;
        },
        kWait));
  }
  // The gallery from the channel's module button, once it has read its photos.
  gallery::GalleryScreenController* openFromChannel(const QString& channel) {
    Router::instance().go(s("/chat/") + channel);
    QQuickItem* chatScreen = shown("chatScreen");
    EXPECT_NE(chatScreen, nullptr) << warnings().toStdString();
    if (!chatScreen) return nullptr;
    QQuickItem* tab = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* item : findItems(m_window->contentItem(), s("headerModuleButton"))) {
            if (item->isVisible() && item->property("tooltip").toString() == s("Sommerfest")) tab = item;
          }
          return tab != nullptr;
        },
        kWait))
        << warnings().toStdString();
    if (!tab) return nullptr;
    tap(tab);
    gallery::GalleryScreenController* grid = gridShown();
    // For the photographs: the push is over once the chat below is hidden.
    const QPointer<QQuickItem> chat(chatScreen);
    static_cast<void>(QTest::qWaitFor([&] { return !chat || !chat->isVisible(); }, 5000));
    return grid;
  }
  // The gallery from its row on the module page.
  gallery::GalleryScreenController* openFromList(const QString& space, const QString& albumId) {
    Router::instance().go(s("/space/") + space + s("/apps/photo_gallery"));
    EXPECT_NE(shown("galleryListScreen"), nullptr) << warnings().toStdString();
    tapShown(QByteArray((s("galleryRow_") + albumId).toUtf8()).constData());
    return gridShown();
  }
  gallery::GalleryScreenController* gridShown() {
    QQuickItem* gridScreen = shown("galleryScreen");
    EXPECT_NE(gridScreen, nullptr) << warnings().toStdString();
    auto* grid = gridScreen ? gridScreen->property("controller").value<gallery::GalleryScreenController*>() : nullptr;
    if (!grid || !QTest::qWaitFor([&] { return !grid->loading(); }, kWait)) return nullptr;
    EXPECT_TRUE(grid->errorText().isEmpty()) << grid->errorText().toStdString();
    return grid;
  }
  // The message picture a collage cell draws, and its load state ("ready" once shown).
  static QQuickItem* pictureOf(QQuickItem* cell) {
    for (QQuickItem* child : cell->childItems()) {
      if (child->property("purpose").toString() == s("image")) return child;
    }
    return nullptr;
  }
  static QString pictureStatus(QQuickItem* cell) {
    QQuickItem* picture = pictureOf(cell);
    return picture ? picture->property("status").toString() : QString();
  }
  // The timeline's messages of the channel whose image bodies are named, not redacted.
  static QStringList imagesIn(const backend::RoomTimeline& timeline, const QStringList& bodies) {
    QStringList found;
    for (const backend::DizMessage& message : timeline.messageSnapshot()) {
      if (message.isRedacted || !message.media) continue;
      const Json& content = *message.content;
      const QString body = QString::fromStdString(content.value("body", std::string()));
      if (content.value("msgtype", std::string()) == "m.image" && bodies.contains(body)) found.append(body);
    }
    found.sort();
    return found;
  }
  QString warnings() const { return m_qmlWarnings.join(QLatin1Char('\n')); }

  QTemporaryDir m_files;
  QString m_ringId;
  std::optional<backend::VaultKeyRing> m_ring;
};

TEST_F(GalleryFlow, AModeratorsGalleryWithAMembersPhotosFromTheModulePageToTheDeletion) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Device annas = makeDevice("anna-galerie-geraet");
  Device bernds = makeDevice("bernd-galerie-geraet");
  // Bernd's device first, so that it holds keys before anything is sent.
  ASSERT_NO_FATAL_FAILURE(signInOn(bernds, "bernd-galerie"));
  ASSERT_NO_FATAL_FAILURE(signInOn(annas, "anna-galerie"));
  showRouterView(480, 900);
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
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/join", bernds.token).is_null());
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> known = graph->roomsFacade().room(channel);
        return known && known->joinedMemberCount == 2;
      },
      kWait));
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
  ASSERT_EQ(gallery::GalleryAlbumIndex::of(*graph).albumsOf(space).size(), 1);
  const QString albumId = gallery::GalleryAlbumIndex::of(*graph).albumsOf(space).at(0).id;
  EXPECT_EQ(albumId.size(), 36);
  {
    const std::string path =
        "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.gallery.config/" + escaped(albumId);
    nlohmann::json held;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          held = getJson(path, bernds.token);
          return !held.is_null() && held.contains("ct");
        },
        kWait))
        << held.dump();
    EXPECT_EQ(held.dump().find("Sommerfest"), std::string::npos) << "only the vault's envelope";
  }
  m_ringId = graph->roomVault().ringIdFor(space);
  m_ring = graph->vaultRingStore().openedRing(m_ringId);
  ASSERT_TRUE(m_ring) << m_ringId.toStdString();
  ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));

  // 2. Bernd's device: the channel's module button opens the gallery; three pictures through the
  // picker's seam, no caption asked.
  ASSERT_NO_FATAL_FAILURE(resumeHolding(bernds));
  gallery::GalleryScreenController* grid = openFromChannel(channel);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(textOf(find("galleryTitle")), s("Sommerfest"));
  EXPECT_EQ(textOf(shown("galleryNoPhotosText")), s("Noch keine Fotos. Tippe auf +, um das erste hochzuladen."));
  EXPECT_TRUE(grid->canUpload());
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
  for (const char* step : {"0/3", "1/3", "2/3"}) {
    EXPECT_TRUE(shownProgress.contains(s(step))) << step << " " << shownProgress.join(s(",")).toStdString();
  }
  EXPECT_EQ(textOf(find("galleryUpload")), s("+"));
  saveShot(m_window, s("gallery-grid-bernd"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));

  // 3. Anna's device: her grid shows Bernd's three newest first, the oldest first after the sort
  // button; her channel's timeline holds them as images.
  ASSERT_NO_FATAL_FAILURE(resumeHolding(annas));
  grid = openFromList(space, albumId);
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->photos().size() == 3; }, kWait)) << grid->photos().size();
  EXPECT_EQ(bodiesOf(*grid), (QStringList{s("blau.jpg"), s("gruen.jpg"), s("rot.jpg")}));
  ASSERT_NO_FATAL_FAILURE(tapShown("gallerySort"));
  EXPECT_EQ(grid->sortText(), s("Älteste zuerst"));
  EXPECT_EQ(bodiesOf(*grid), (QStringList{s("rot.jpg"), s("gruen.jpg"), s("blau.jpg")}));
  ASSERT_NO_FATAL_FAILURE(tapShown("gallerySort"));
  EXPECT_EQ(grid->sortText(), s("Neueste zuerst"));
  saveShot(m_window, s("gallery-grid"));
  // Each cell's picture (400 × 300) is decoded only as large as the cell shows it in the
  // window's pixels: its short side covers the shown picture's edge (the cell less its margins),
  // no more, so that it is drawn without scaling it again.
  for (const QVariant& row : grid->photos()) {
    const QByteArray name = (s("galleryPhoto_") + row.toMap().value(s("key")).toString()).toUtf8();
    QQuickItem* cell = shown(name.constData());
    ASSERT_NE(cell, nullptr) << name.constData();
    QQuickItem* cellPicture = pictureOf(cell);
    ASSERT_NE(cellPicture, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictureStatus(cell) == s("ready"); }, kWait)) << name.constData();
    const int edge =
        int(std::ceil(std::max(cellPicture->width(), cellPicture->height()) * m_window->effectiveDevicePixelRatio()));
    ASSERT_LT(cellPicture->width(), cell->width());
    ASSERT_GT(edge, 0);
    ASSERT_LT(edge, 300) << "a cell smaller than the photo";
    const QSize decoded = cellPicture->property("imageSize").toSize();
    EXPECT_EQ(std::min(decoded.width(), decoded.height()), edge) << decoded.width() << "x" << decoded.height();
    EXPECT_LE(std::max(decoded.width(), decoded.height()), edge * 400 / 300 + 1)
        << decoded.width() << "x" << decoded.height();
  }
  {
    std::shared_ptr<backend::RoomTimeline> timeline = runTask(graph->roomsFacade().openTimeline(channel), kWait);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return imagesIn(*timeline, {s("rot.jpg"), s("gruen.jpg"), s("blau.jpg")}) ==
                 QStringList{s("blau.jpg"), s("gruen.jpg"), s("rot.jpg")};
        },
        kWait));
    runTask(timeline->close(), kWait);
  }
  // Her chat page of the channel shows them as images: one collage of Bernd's three, each cell
  // drawn from its loaded picture; a press on a cell opens the chat's viewer on that picture.
  {
    Router::instance().go(s("/chat/") + channel);
    QQuickItem* chatScreen = shown("chatScreen");
    ASSERT_NE(chatScreen, nullptr) << warnings().toStdString();
    // The grid has given way and the chat page stands where it is pressed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* gallery = find("galleryScreen");
          return (!gallery || !gallery->isVisible()) && qFuzzyIsNull(chatScreen->mapToScene(QPointF(0, 0)).x());
        },
        kWait));
    QQuickItem* group = nullptr;
    QList<QQuickItem*> cells;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          group = nullptr;
          for (QQuickItem* found : findItems(m_window->contentItem(), s("imageGroup"))) {
            if (found->isVisible()) group = found;
          }
          if (!group) return false;
          cells = findItems(group, s("imageGroupThumb"));
          return cells.size() == 3 && std::all_of(cells.cbegin(), cells.cend(),
                                                  [](QQuickItem* cell) { return pictureStatus(cell) == s("ready"); });
        },
        kWait))
        << (group ? cells.size() : -1);
    EXPECT_TRUE(textOf(findItem(group, s("imageGroupCaption"))).startsWith(s("3 Fotos · ")));
    saveShot(m_window, s("gallery-chat-images"));
    tap(cells.at(1));
    // The viewer lies over the window, from the pressed picture on, drawing it whole.
    QQuickItem* picture = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          picture = find("viewerImage");
          return picture && picture->isVisible() && picture->property("status").toString() == s("ready");
        },
        kWait))
        << (picture ? picture->property("status").toString().toStdString() : std::string("no viewer"));
    EXPECT_EQ(textOf(find("viewerCounter")), s("2 / 3"));
    EXPECT_EQ(picture->property("eventId").toString(), pictureOf(cells.at(1))->property("eventId").toString())
        << "the pressed picture";
    // And it draws that picture: Bernd's green one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const QColor middle = m_window->grabWindow().pixelColor(
              picture->mapToScene(QPointF(picture->width() / 2, picture->height() / 2)).toPoint());
          return middle.green() > 150 && middle.red() < 100 && middle.blue() < 100;
        },
        kWait))
        << m_window->grabWindow()
               .pixelColor(picture->mapToScene(QPointF(picture->width() / 2, picture->height() / 2)).toPoint())
               .name()
               .toStdString();
    saveShot(m_window, s("gallery-chat-viewer"));
    ASSERT_NO_FATAL_FAILURE(tapShown("viewerClose"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* left = find("viewerImage");
          return !left || !left->isVisible();
        },
        kWait));
  }
  grid = openFromList(space, albumId);
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->photos().size() == 3; }, kWait)) << grid->photos().size();

  // Anna's picture with its caption.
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

  // The viewer from the second cell: "2 / 4", paged to "3 / 4"; its delete removes Bernd's photo.
  QQuickItem* gridScreen = find("galleryScreen");
  ASSERT_NE(gridScreen, nullptr);
  const QString second = grid->photos().at(1).toMap().value(s("key")).toString();
  const QString third = grid->photos().at(2).toMap().value(s("key")).toString();
  EXPECT_EQ(bodyOf(grid->photos().at(2)), s("gruen.jpg"));
  const QByteArray secondCell = (s("galleryPhoto_") + second).toUtf8();
  tap(shown(secondCell.constData()));
  QQuickItem* viewer = shown("galleryViewer");
  ASSERT_NE(viewer, nullptr) << warnings().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("galleryViewerTitle")) == s("2 / 4"); }, kWait));
  // The push is over once the grid below is hidden.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !gridScreen->isVisible(); }, kWait));
  // The viewer decodes the whole photo.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* page : findItems(viewer, s("galleryViewerImage"))) {
          if (page->isVisible() && page->property("status").toString() == s("ready") &&
              page->property("eventId").toString() == second) {
            return page->property("imageSize").toSize() == QSize(400, 300);
          }
        }
        return false;
      },
      kWait));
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
      << textOf(find("galleryViewerTitle")).toStdString();
  ASSERT_NO_FATAL_FAILURE(backFrom(viewer));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gridScreen->isVisible() && !find("galleryViewer"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));

  // 5. Bernd's device: the removed photo is gone from his grid too; he may remove his own photos,
  // not Anna's: her photo's viewer offers no delete. A long press removes his "blau.jpg".
  ASSERT_NO_FATAL_FAILURE(resumeHolding(bernds));
  grid = openFromChannel(channel);
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return bodiesOf(*grid) == QStringList{s("see.jpg"), s("blau.jpg"), s("rot.jpg")};
      },
      kWait))
      << bodiesOf(*grid).join(s(",")).toStdString();
  EXPECT_FALSE(photoNamed(*grid, s("see.jpg")).value(s("canDelete")).toBool());
  EXPECT_TRUE(photoNamed(*grid, s("blau.jpg")).value(s("canDelete")).toBool());
  gridScreen = find("galleryScreen");
  const QByteArray annasCell =
      (s("galleryPhoto_") + photoNamed(*grid, s("see.jpg")).value(s("key")).toString()).toUtf8();
  tap(shown(annasCell.constData()));
  viewer = shown("galleryViewer");
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("galleryViewerTitle")) == s("1 / 3"); }, kWait));
  EXPECT_FALSE(find("galleryViewerDelete") && find("galleryViewerDelete")->isVisible()) << "not his photo";
  ASSERT_NO_FATAL_FAILURE(backFrom(viewer));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gridScreen->isVisible() && !find("galleryViewer"); }, kWait));
  const QByteArray bluesCell =
      (s("galleryPhoto_") + photoNamed(*grid, s("blau.jpg")).value(s("key")).toString()).toUtf8();
  ASSERT_NO_FATAL_FAILURE(longPress(shown(bluesCell.constData()), "galleryRemoveDialog"));
  saveShot(m_window, s("gallery-remove"));
  ASSERT_NO_FATAL_FAILURE(tapShown("galleryRemoveDialogConfirm"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return bodiesOf(*grid) == QStringList{s("see.jpg"), s("rot.jpg")};
      },
      kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));

  // 4. Anna's device: Bernd's removal shows in her grid; she switches to moderators only, and her
  // grid keeps the moderation's photos alone.
  ASSERT_NO_FATAL_FAILURE(resumeHolding(annas));
  grid = openFromList(space, albumId);
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return bodiesOf(*grid) == QStringList{s("see.jpg"), s("rot.jpg")};
      },
      kWait))
      << bodiesOf(*grid).join(s(",")).toStdString();
  gridScreen = find("galleryScreen");
  ASSERT_NO_FATAL_FAILURE(backFrom(gridScreen));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("galleryScreen"); }, kWait));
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
  ASSERT_EQ(gallery::GalleryAlbumIndex::of(*graph).albumsOf(space).at(0).mode, gallery::GalleryUploadMode::curated);
  ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));

  // Bernd's device: no upload button; the image he sends into the channel with the gallery's id
  // is in the channel, but not in the gallery for moderators.
  ASSERT_NO_FATAL_FAILURE(resumeHolding(bernds));
  grid = openFromChannel(channel);
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->canUpload(); }, kWait));
  EXPECT_FALSE(find("galleryUpload") && find("galleryUpload")->isVisible());
  saveShot(m_window, s("gallery-grid-curated"));
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
  }
  backend::OutgoingAttachment foreign{jpeg, s("fremd.jpg"), s("image/jpeg"), 10, 10, std::nullopt};
  const std::optional<QString> foreignEvent =
      runTask(graph->roomsFacade().sendFile(channel, foreign, Json{{"com.diz.gallery", albumId.toStdString()}}), kWait);
  ASSERT_TRUE(foreignEvent && !foreignEvent->isEmpty());
  std::shared_ptr<backend::RoomTimeline> timeline = runTask(graph->roomsFacade().openTimeline(channel), kWait);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return imagesIn(*timeline, {s("fremd.jpg")}) == QStringList{s("fremd.jpg")}; }, kWait));
  runTask(timeline->close(), kWait);
  grid->rebuild();
  EXPECT_EQ(bodiesOf(*grid), QStringList{s("see.jpg")}) << "only the moderation's photos";
  ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));

  // 6. Anna's device: a rename (the name stored trimmed), then the gallery goes; its photos stay
  // in the channel's chat.
  ASSERT_NO_FATAL_FAILURE(resumeHolding(annas));
  Router::instance().go(s("/space/") + space + s("/apps/photo_gallery"));
  listScreen = shown("galleryListScreen");
  ASSERT_NE(listScreen, nullptr);
  list = listScreen->property("controller").value<gallery::GalleryListController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows().size() == 1; }, kWait));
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
  EXPECT_EQ(gallery::GalleryAlbumIndex::of(*graph).albumsOf(space).at(0).mode, gallery::GalleryUploadMode::curated)
      << "the mode stays";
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
  timeline = runTask(graph->roomsFacade().openTimeline(channel), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return imagesIn(*timeline, {s("see.jpg"), s("rot.jpg"), s("fremd.jpg")}) ==
               QStringList{s("fremd.jpg"), s("rot.jpg"), s("see.jpg")};
      },
      kWait))
      << "the photos stay as images in the channel";
  runTask(timeline->close(), kWait);
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << warnings().toStdString();
}

}  // namespace
}  // namespace diz::app::gallery_flow
