// The crop screen offscreen, without a single QML warning: its frame over a test picture, the
// keys, the mouse and the wheel, the crop it answers and the failure it shows; and the picker
// declared in a screen, through the real crop page and the real file dialog.

#include "avatar_crop_controller.h"
#include "avatar_image.h"
#include "avatar_picker.h"
#include "qml_fixture.h"

#include <QPointer>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>

// Links the static QML plugin in, which the linker would otherwise drop. It stands outside the
// namespaces because the macro declares a function that must be found at global scope.
Q_IMPORT_QML_PLUGIN(Vynora_AppPlugin)

namespace diz::avatar {
namespace {

// Left half red, right half blue.
QImage halves(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  // Overwrites the red from column width / 2 on: at 1024 wide, columns 0 to 511 stay red and 512
  // to 1023 turn blue. With an odd width the blue half gets the extra column.
  for (int y = 0; y < height; ++y) {
    for (int x = width / 2; x < width; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
  }
  return image;
}

// A test calls show() or showScreen() first, which sets the window that item() searches. The
// screens are driven through real key, mouse and wheel events, and the results are read from the
// controller, from its signals or from properties of the QML screen.
class AvatarCropScreenTest : public testing::QmlFixture {
 protected:
  void TearDown() override {
    // The source is static and the tests' lambdas refer to a temporary folder local to the test
    // body, which is gone by now. Clearing it first keeps later pickers from calling into a dead
    // reference.
    AvatarPicker::setStepsSource({});
    QmlFixture::TearDown();
  }

  // `body` in a window of its own, with these objects as its initial properties.
  QQuickWindow* show(const QByteArray& properties, const QByteArray& body, const QVariantMap& objects) {
    // Must come before loadData(), which creates the root object: a required property such as
    // `crop` has to have its value at creation, or the load fails.
    m_engine->setInitialProperties(objects);
    m_engine->loadData(
        "import QtQuick\nimport QtQuick.Controls\nimport Vynora.Avatar\n"
        "ApplicationWindow { id: host; width: 800; height: 600; visible: true\n" +
        properties + "\n" + body + "\n}\n");
    // A QML error leaves no root object, and a second load on the same engine would add another
    // one. Both end in null, so a test calls this once and prints the collected QML warnings on
    // failure.
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    return m_window;
  }
  QQuickWindow* showScreen(AvatarCropController& crop) {
    // The controller is handed over as a required property of the window and reached as host.crop.
    // `focus: true` is what lets the key tests reach the screen without a click first.
    return show("required property AvatarCropController crop",
                "AvatarCropScreen { anchors.fill: parent; controller: host.crop; focus: true }",
                {{QStringLiteral("crop"), QVariant::fromValue(&crop)}});
  }
  // Searches anew on each call and gives null while nothing has that name, so waiting loops can
  // call it until a page has been built or is gone again.
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }

  // Outlives the engine, which TearDown ends.
  AvatarCropController m_crop;
};

TEST_F(AvatarCropScreenTest, TheKeysMoveAndZoomTheFrameAndEnterAnswersTheCrop) {
  AvatarCropController& crop = m_crop;
  crop.setImage(halves(1024, 512));
  ASSERT_NE(showScreen(crop), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(textOf(item("avatarCropTitle")), QStringLiteral("Bild zuschneiden"));
  QQuickItem* view = item("avatarCropView");
  ASSERT_NE(view, nullptr);
  // The frame fills the view's shorter side but a margin on each side.
  EXPECT_GT(crop.frameSide(), 0);
  EXPECT_LT(crop.frameSide(), std::min(view->width(), view->height()));
  EXPECT_FALSE(item("avatarCropFailure")->isVisible());
  // The start is the largest centred square: 512 high allows a side of 512, and x is (1024 - 512)
  // / 2 = 256.
  EXPECT_EQ(crop.cropRect(), QRect(256, 0, 512, 512));

  QTest::keyClick(m_window, Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(crop.zoom(), AvatarCropController::kZoomStep);
  const QRect zoomed = crop.cropRect();
  // One zoom step takes the side from 512 to 410, about a factor of 1.25. Only now is the frame
  // lower than the picture, which gives the Down key below room to move it.
  EXPECT_EQ(zoomed.width(), 410);
  QTest::keyClick(m_window, Qt::Key_Right);
  EXPECT_GT(crop.cropRect().x(), zoomed.x());
  // Pressed twice: the first press takes back the move to the right, the second goes past the x
  // the frame had after zooming.
  QTest::keyClick(m_window, Qt::Key_Left);
  QTest::keyClick(m_window, Qt::Key_Left);
  EXPECT_LT(crop.cropRect().x(), zoomed.x());
  QTest::keyClick(m_window, Qt::Key_Down);
  EXPECT_GT(crop.cropRect().y(), zoomed.y());
  QTest::keyClick(m_window, Qt::Key_Minus);
  EXPECT_DOUBLE_EQ(crop.zoom(), 1.0);

  // Framed on the blue half, the crop is blue.
  for (int i = 0; i < 30; ++i) QTest::keyClick(m_window, Qt::Key_Right);
  // The frame stops at the picture's edge: x can be at most 1024 - 512 = 512, and the surplus key
  // presses change nothing.
  EXPECT_EQ(crop.cropRect(), QRect(512, 0, 512, 512));
  QSignalSpy answers(&crop, &AvatarCropController::answered);
  QTest::keyClick(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }));
  QImage cropped;
  // The first argument of the first signal holds the encoded picture, so it is decoded again
  // before its size and colour are checked.
  ASSERT_TRUE(cropped.loadFromData(answers.first().first().toByteArray()));
  EXPECT_EQ(cropped.size(), QSize(kCroppedSide, kCroppedSide));
  // Limits instead of exactly 255 and 0, because encoding may shift the colours a little.
  EXPECT_GT(qBlue(cropped.pixel(10, 10)), 200);
  EXPECT_LT(qRed(cropped.pixel(10, 10)), 60);
}

TEST_F(AvatarCropScreenTest, TheMouseDragsThePictureAndTheWheelZooms) {
  AvatarCropController& crop = m_crop;
  crop.setImage(halves(1024, 512));
  ASSERT_NE(showScreen(crop), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QQuickItem* view = item("avatarCropView");
  const QPoint centre = view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint();

  // The release is at the last move's position, so the drag is 40 view pixels in all. The check
  // turns them into picture pixels: at a view scale of 0.5 they would be 80, and x would go from
  // 256 to 176.
  QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseMove(m_window, centre + QPoint(20, 0));
  QTest::mouseMove(m_window, centre + QPoint(40, 0));
  QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, centre + QPoint(40, 0));
  // Dragged right: more of the left shows, by the view scale.
  EXPECT_NEAR(crop.cropRect().x(), 256 - 40 / crop.viewScale(), 2);

  const auto wheel = [&](int delta) {
    // An angle delta of 120 is one notch of an ordinary wheel. The event is sent, not posted, so
    // it is handled before the call returns, the zoom can be checked at once and the event may
    // live on the stack.
    QWheelEvent event(QPointF(centre), QPointF(m_window->mapToGlobal(centre)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_window, &event);
  };
  wheel(120);
  EXPECT_DOUBLE_EQ(crop.zoom(), AvatarCropController::kZoomStep);
  wheel(-120);
  EXPECT_DOUBLE_EQ(crop.zoom(), 1.0);
}

TEST_F(AvatarCropScreenTest, EscapeAndTheCloseButtonLeave) {
  AvatarCropController& crop = m_crop;
  crop.setImage(halves(200, 200));
  ASSERT_NE(showScreen(crop), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  // The spy counts across both ways out. The controller only signals and nothing here closes the
  // screen, so the close button can still be clicked after Escape.
  QSignalSpy lefts(&crop, &AvatarCropController::left);
  QSignalSpy answers(&crop, &AvatarCropController::answered);
  QTest::keyClick(m_window, Qt::Key_Escape);
  EXPECT_EQ(lefts.size(), 1);
  click(m_window, item("avatarCropLeave"));
  EXPECT_EQ(lefts.size(), 2);
  EXPECT_TRUE(answers.isEmpty());
}

TEST_F(AvatarCropScreenTest, AFailedCropShowsFehlerAndTheScreenStays) {
  AvatarCropController& crop = m_crop;
  crop.setImage(halves(200, 200));
  // An empty optional is how a cropper reports failure; this one fails for each picture, so no
  // broken file is needed.
  crop.setCropper([](QImage, QRect) { return std::optional<QByteArray>(); });
  ASSERT_NE(showScreen(crop), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QSignalSpy answers(&crop, &AvatarCropController::answered);
  QSignalSpy lefts(&crop, &AvatarCropController::left);
  click(m_window, item("avatarCropConfirm"));
  // The failure may appear only after the click has returned, so it is waited for. Neither signal
  // may come with it, since the user is to stay on the screen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("avatarCropFailure")->isVisible(); }));
  EXPECT_EQ(textOf(item("avatarCropFailureText")), QStringLiteral("Fehler"));
  EXPECT_TRUE(item("avatarCropScreen")->isVisible());
  EXPECT_TRUE(answers.isEmpty());
  EXPECT_TRUE(lefts.isEmpty());
}

// A screen that declares the picker and keeps what it brings.
constexpr const char* kPickingScreen =
    "Item { id: pickingScreen; objectName: 'pickingScreen'; anchors.fill: parent\n"
    "  property var result: []\n"
    "  property bool gaveUp: false\n"
    "  AvatarPicker { objectName: 'picker'; id: picker\n"
    "    onPicked: (bytes, mimeType, path) => pickingScreen.result = [bytes.byteLength, mimeType, path]\n"
    "    onCancelled: pickingScreen.gaveUp = true }\n"
    "}";

TEST_F(AvatarCropScreenTest, ThePickerCropsTheChosenFileOnItsPageAboveTheScreen) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("photo.jpg"));
  ASSERT_TRUE(halves(2048, 1024).save(file));
  AvatarPicker::setStepsSource([&](AvatarPicker&) {
    AvatarPickSteps steps;
    // Answers at once with the prepared file, so no dialog opens. The path is captured by value
    // because the step is called after this source has returned.
    steps.chooseFile = [file]() -> QCoro::Task<std::optional<QString>> { co_return file; };
    steps.temporaryFolder = [&dir] { return dir.path(); };
    // A fixed clock makes the file name predictable: the number reappears in the path
    // avatar_crop_1700000000000.jpg checked below.
    steps.nowMs = [] { return qint64(1700000000000); };
    return steps;
  });
  ASSERT_NE(show({}, kPickingScreen, {}), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QQuickItem* screen = item("pickingScreen");
  auto* picker = screen->findChild<AvatarPicker*>();
  ASSERT_NE(picker, nullptr);
  QMetaObject::invokeMethod(picker, "pick");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("avatarCropScreen") && item("avatarCropScreen")->isVisible(); }));
  // Looked up below the picker, not in the window: the page is the picker's child object, which
  // also ties its life to the picker's.
  auto* page = picker->findChild<QObject*>(QStringLiteral("avatarCropPage"));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(picker->busy());
  // The page covers the whole window.
  QQuickItem* cropScreen = item("avatarCropScreen");
  EXPECT_EQ(cropScreen->width(), m_window->width());
  EXPECT_EQ(cropScreen->height(), m_window->height());

  QTest::keyClick(m_window, Qt::Key_Return);
  // `result` starts as an empty list and is set by onPicked to byte count, type and path, so a
  // size of 3 means that the signal has arrived.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->property("result").toList().size() == 3; }));
  const QVariantList result = screen->property("result").toList();
  EXPECT_GT(result.at(0).toInt(), 0);
  EXPECT_EQ(result.at(1).toString(), kJpegType);
  EXPECT_EQ(result.at(2).toString(), dir.path() + QStringLiteral("/avatar_crop_1700000000000.jpg"));
  EXPECT_TRUE(QFile::exists(result.at(2).toString()));
  EXPECT_FALSE(picker->busy());
  // The picker is no longer busy once it has answered, but the page may take a moment longer to
  // go, so its end is waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !item("avatarCropScreen"); }));
}

TEST_F(AvatarCropScreenTest, ThePickerOpensTheFileDialogAndLeavingItCancels) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AvatarPicker::setStepsSource([&](AvatarPicker&) {
    AvatarPickSteps steps;
    // chooseFile is left unset here, which makes the picker open its own file dialog.
    steps.temporaryFolder = [&dir] { return dir.path(); };
    return steps;
  });
  ASSERT_NE(show({}, kPickingScreen, {}), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QQuickItem* screen = item("pickingScreen");
  auto* picker = screen->findChild<AvatarPicker*>();
  ASSERT_NE(picker, nullptr);
  QMetaObject::invokeMethod(picker, "pick");
  QObject* dialog = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const QList<QObject*> parts = picker->findChildren<QObject*>();
    for (QObject* part : parts) {
      // The dialog is recognised by its properties, not its type: property() gives an invalid
      // value for a name the object lacks, so only a visible object with name filters matches.
      if (part->property("nameFilters").isValid() && part->property("visible").toBool()) dialog = part;
    }
    return dialog != nullptr;
  }));
  EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Bild auswählen"));
  EXPECT_TRUE(dialog->property("nameFilters").toStringList().first().startsWith(QStringLiteral("Bilder (*.png *.jpg")));
  QMetaObject::invokeMethod(dialog, "reject");
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->property("gaveUp").toBool(); }));
  EXPECT_FALSE(picker->busy());
  // Cancelling must leave no file behind; the folder was empty at the start because no picture was
  // saved to it.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(AvatarCropScreenTest, AFileChosenInTheDialogOpensTheCropScreenAndLeavingItCancels) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("photo.png"));
  ASSERT_TRUE(halves(300, 200).save(file));
  AvatarPicker::setStepsSource([&](AvatarPicker&) {
    AvatarPickSteps steps;
    steps.temporaryFolder = [&dir] { return dir.path(); };
    return steps;
  });
  ASSERT_NE(show({}, kPickingScreen, {}), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QQuickItem* screen = item("pickingScreen");
  auto* picker = screen->findChild<AvatarPicker*>();
  ASSERT_NE(picker, nullptr);
  QMetaObject::invokeMethod(picker, "pick");
  QObject* dialog = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const QList<QObject*> parts = picker->findChildren<QObject*>();
    for (QObject* part : parts) {
      if (part->property("nameFilters").isValid() && part->property("visible").toBool()) dialog = part;
    }
    return dialog != nullptr;
  }));
  // The dialog's own file list is Qt's; its answer is what the picker hears.
  auto* choice = dialog->findChild<AvatarFileChoice*>();
  ASSERT_NE(choice, nullptr);
  // Stands in for a click in the dialog: the choice object passes the URL on, and the picker goes
  // on to the crop screen as after a real selection.
  choice->choose(QUrl::fromLocalFile(file));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("avatarCropScreen") && item("avatarCropScreen")->isVisible(); }));
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->property("gaveUp").toBool(); }));
  EXPECT_EQ(screen->property("result").toList().size(), 0);
  // Only the source picture is left, as leaving the crop screen writes no cropped file.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("photo.png")});
}

TEST_F(AvatarCropScreenTest, AScreenClosedUnderTheCropPageTakesThePageAlongAndGetsNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("photo.png"));
  ASSERT_TRUE(halves(300, 200).save(file));
  AvatarPicker::setStepsSource([&](AvatarPicker&) {
    AvatarPickSteps steps;
    steps.chooseFile = [file]() -> QCoro::Task<std::optional<QString>> { co_return file; };
    steps.temporaryFolder = [&dir] { return dir.path(); };
    return steps;
  });
  // The picking screen sits in a Loader so that it can be destroyed while the window stays open.
  const QByteArray body = QByteArray(
                              "Loader { id: loader; objectName: 'screenLoader'; anchors.fill: parent\n"
                              "  sourceComponent: Component {\n") +
                          kPickingScreen + "\n} }";
  ASSERT_NE(show({}, body, {}), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QQuickItem* loader = item("screenLoader");
  auto* picker = item("pickingScreen")->findChild<AvatarPicker*>();
  ASSERT_NE(picker, nullptr);
  bool signalled = false;
  // Listened to from C++, because the screen's own handlers vanish with it and could not show a
  // late signal. The connections end with the picker, which is gone before `signalled` leaves
  // scope.
  QObject::connect(picker, &AvatarPicker::picked, [&] { signalled = true; });
  QObject::connect(picker, &AvatarPicker::cancelled, [&] { signalled = true; });
  // Turns null when the picker is destroyed, so its end can be observed without touching a deleted
  // object.
  QPointer<AvatarPicker> watched(picker);
  QMetaObject::invokeMethod(picker, "pick");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("avatarCropScreen") && item("avatarCropScreen")->isVisible(); }));

  // Unloads the screen, and the picker with it, while the crop page is still open. Destruction may
  // come later from the event loop, so both are waited for.
  loader->setProperty("active", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watched && !item("avatarCropScreen"); }));
  EXPECT_FALSE(signalled);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("photo.png")});
}

}  // namespace
}  // namespace diz::avatar
