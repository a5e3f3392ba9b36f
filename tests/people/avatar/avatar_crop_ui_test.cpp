// The crop screen offscreen, without a single QML warning: its frame over a test picture, the
// keys, the mouse and the wheel, the crop it answers and the failure it shows; and the picker
// declared in a screen, through the real crop page and the real file dialog.

#include "people/avatar/avatar_crop_controller.h"
#include "people/avatar/avatar_image.h"
#include "people/avatar/avatar_picker.h"
#include "qml_fixture.h"

#include <QPointer>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include "app_plugin_import.h"

namespace diz::avatar {
namespace {

// Left half red, right half blue.
QImage halves(int width, int height) {
  // RGB32 has no alpha, so crops of this picture are encoded as JPEG.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  // The fill made everything red; this repaints the columns from width / 2 on, for a width of 1024
  // those from 512.
  for (int y = 0; y < height; ++y) {
    for (int x = width / 2; x < width; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
  }
  return image;
}

// Loads a window from QML text, hands it C++ objects as initial properties and finds its items by
// object name. The tests then act through real key, mouse and wheel events on that window.
class AvatarCropScreenTest : public testing::QmlFixture {
 protected:
  void TearDown() override {
    // The steps source is static and outlives a test. The picker tests set one that captures their
    // fixture, so it has to be cleared before that fixture goes.
    AvatarPicker::setStepsSource({});
    QmlFixture::TearDown();
  }

  // `body` in a window of its own, with these objects as its initial properties.
  QQuickWindow* show(const QByteArray& properties, const QByteArray& body, const QVariantMap& objects) {
    // Set before loading: a required property without a value makes the creation of the window
    // fail.
    m_engine->setInitialProperties(objects);
    m_engine->loadData(
        "import QtQuick\nimport QtQuick.Controls\nimport Vynora.Avatar\n"
        "ApplicationWindow { id: host; width: 800; height: 600; visible: true\n" +
        properties + "\n" + body + "\n}\n");
    // A text that fails to load leaves no root object. The null answer lets the caller print the
    // collected QML warnings.
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    // Input and visibility checks need a window that is really on the screen.
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    return m_window;
  }
  QQuickWindow* showScreen(AvatarCropController& crop) {
    // The controller enters as a required property of the window and reaches the screen through
    // the id "host"; the focus lets key presses arrive there.
    return show("required property AvatarCropController crop",
                "AvatarCropScreen { anchors.fill: parent; controller: host.crop; focus: true }",
                {{QStringLiteral("crop"), QVariant::fromValue(&crop)}});
  }
  // Looked up anew at each call, so it also tells whether an item has come or gone; null when
  // there is none.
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
  // Strictly smaller, which leaves room for the margin.
  EXPECT_LT(crop.frameSide(), std::min(view->width(), view->height()));
  EXPECT_FALSE(item("avatarCropFailure")->isVisible());
  // The same start as in a controller without a view: the rectangle follows from picture and zoom,
  // not from how large the frame is drawn.
  EXPECT_EQ(crop.cropRect(), QRect(256, 0, 512, 512));

  QTest::keyClick(m_window, Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(crop.zoom(), AvatarCropController::kZoomStep);
  const QRect zoomed = crop.cropRect();
  // This fits a zoom step of 1.25: 512 / 1.25 = 409.6, rounded to 410.
  EXPECT_EQ(zoomed.width(), 410);
  QTest::keyClick(m_window, Qt::Key_Right);
  EXPECT_GT(crop.cropRect().x(), zoomed.x());
  // Two steps left: the first takes back the step to the right, the second goes past the starting
  // place.
  QTest::keyClick(m_window, Qt::Key_Left);
  QTest::keyClick(m_window, Qt::Key_Left);
  EXPECT_LT(crop.cropRect().x(), zoomed.x());
  // Moving down works because the picture is zoomed: a frame of 410 leaves 102 rows free, while at
  // zoom 1 it fills the height.
  QTest::keyClick(m_window, Qt::Key_Down);
  EXPECT_GT(crop.cropRect().y(), zoomed.y());
  QTest::keyClick(m_window, Qt::Key_Minus);
  // One step out undoes one step in exactly, without drift.
  EXPECT_DOUBLE_EQ(crop.zoom(), 1.0);

  // Framed on the blue half, the crop is blue.
  for (int i = 0; i < 30; ++i) QTest::keyClick(m_window, Qt::Key_Right);
  // A step is a twentieth of 512, so 25.6 pixels. Thirty of them make 768, far more than the way
  // to the right edge, where the frame stops at 1024 - 512.
  EXPECT_EQ(crop.cropRect(), QRect(512, 0, 512, 512));
  QSignalSpy answers(&crop, &AvatarCropController::answered);
  QTest::keyClick(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }));
  QImage cropped;
  ASSERT_TRUE(cropped.loadFromData(answers.first().first().toByteArray()));
  EXPECT_EQ(cropped.size(), QSize(kCroppedSide, kCroppedSide));
  // Bounds instead of exact colours, since JPEG loses a little. The pixel lies near the crop's
  // left edge, where red would show first if the frame were too far left.
  EXPECT_GT(qBlue(cropped.pixel(10, 10)), 200);
  EXPECT_LT(qRed(cropped.pixel(10, 10)), 60);
}

TEST_F(AvatarCropScreenTest, TheMouseDragsThePictureAndTheWheelZooms) {
  AvatarCropController& crop = m_crop;
  crop.setImage(halves(1024, 512));
  ASSERT_NE(showScreen(crop), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QQuickItem* view = item("avatarCropView");
  // Mouse events go to the window, so the view's centre is turned into window coordinates.
  const QPoint centre = view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint();

  QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, centre);
  // The way is split into two moves, and the whole 40 pixels have to count. At a view scale of 1
  // the frame would go from x = 256 to 216.
  QTest::mouseMove(m_window, centre + QPoint(20, 0));
  QTest::mouseMove(m_window, centre + QPoint(40, 0));
  QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, centre + QPoint(40, 0));
  // Dragged right: more of the left shows, by the view scale.
  EXPECT_NEAR(crop.cropRect().x(), 256 - 40 / crop.viewScale(), 2);

  // QTest's mouse functions used here have no wheel, so the event is built by hand with an angle
  // delta and no pixel delta; 120 is one notch of a common wheel.
  const auto wheel = [&](int delta) {
    QWheelEvent event(QPointF(centre), QPointF(m_window->mapToGlobal(centre)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the zoom can be checked right after.
    QCoreApplication::sendEvent(m_window, &event);
  };
  // One notch is the same step as one press of the plus key.
  wheel(120);
  EXPECT_DOUBLE_EQ(crop.zoom(), AvatarCropController::kZoomStep);
  wheel(-120);
  EXPECT_DOUBLE_EQ(crop.zoom(), 1.0);
}

TEST_F(AvatarCropScreenTest, EscapeAndTheCloseButtonLeave) {
  AvatarCropController& crop = m_crop;
  crop.setImage(halves(200, 200));
  ASSERT_NE(showScreen(crop), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QSignalSpy lefts(&crop, &AvatarCropController::left);
  QSignalSpy answers(&crop, &AvatarCropController::answered);
  QTest::keyClick(m_window, Qt::Key_Escape);
  // Nothing here closes the screen on the signal, so it is still there for the click that follows.
  EXPECT_EQ(lefts.size(), 1);
  click(m_window, item("avatarCropLeave"));
  // The count goes from one to two: the button gives exactly one more signal, like the key.
  EXPECT_EQ(lefts.size(), 2);
  EXPECT_TRUE(answers.isEmpty());
}

TEST_F(AvatarCropScreenTest, AFailedCropShowsFehlerAndTheScreenStays) {
  AvatarCropController& crop = m_crop;
  crop.setImage(halves(200, 200));
  // Plays a crop that fails, whatever the picture.
  crop.setCropper([](QImage, QRect) { return std::optional<QByteArray>(); });
  ASSERT_NE(showScreen(crop), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QSignalSpy answers(&crop, &AvatarCropController::answered);
  QSignalSpy lefts(&crop, &AvatarCropController::left);
  click(m_window, item("avatarCropConfirm"));
  // The crop runs beside the window's thread, so its failure shows some time after the click.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("avatarCropFailure")->isVisible(); }));
  EXPECT_EQ(textOf(item("avatarCropFailureText")), QStringLiteral("Fehler"));
  EXPECT_TRUE(item("avatarCropScreen")->isVisible());
  EXPECT_TRUE(answers.isEmpty());
  EXPECT_TRUE(lefts.isEmpty());
}

// A screen that declares the picker, picks with its button, as the app's screens do, and keeps
// what it brings.
constexpr const char* kPickingScreen =
    "Item { id: pickingScreen; objectName: 'pickingScreen'; anchors.fill: parent\n"
    "  property var result: []\n"
    "  property bool gaveUp: false\n"
    "  AvatarPicker { objectName: 'picker'; id: picker\n"
    "    onPicked: (bytes, mimeType, path) => pickingScreen.result = [bytes.byteLength, mimeType, path]\n"
    "    onCancelled: pickingScreen.gaveUp = true }\n"
    "  Button { objectName: 'pickButton'; anchors.centerIn: parent; text: 'Bild'; onClicked: picker.pick() }\n"
    "}";

// The picker in a screen of a window: its picture file and temporary folder in a folder of the
// test's own; the file dialog is the real one unless `chosenFile` plays it.
class AvatarPickerScreenTest : public AvatarCropScreenTest {
 protected:
  void SetUp() override {
    // The base class comes first, because it prepares what the window is loaded with.
    AvatarCropScreenTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("photo.jpg"));
    // Larger than the 1024 pixels a picked picture is scaled down to, and without alpha.
    ASSERT_TRUE(halves(2048, 1024).save(m_file));
    // Stands in for steps of the picker while the fixture lives; the base class's TearDown removes
    // it again.
    AvatarPicker::setStepsSource([this](AvatarPicker&) {
      AvatarPickSteps steps;
      // Left unset, the choosing step stays the picker's own, with the real dialog. The crop step
      // is not set in either case, so the real page opens.
      if (m_playDialog) steps.chooseFile = [file = m_file]() -> QCoro::Task<std::optional<QString>> { co_return file; };
      // The same folder as the picture's, which lets filesWritten see what the picker leaves
      // there.
      steps.temporaryFolder = [this] { return m_dir.path(); };
      // A fixed time makes the name of the written copy predictable.
      steps.nowMs = [] { return qint64(1700000000000); };
      return steps;
    });
  }

  // The screen shown (inside `around`, a QML text with "%1" where the screen goes) and its
  // picker picking.
  AvatarPicker* startPicking(const QByteArray& around = "%1") {
    // With the default "%1" the screen fills the window directly; another text can wrap it, for
    // example in a Loader.
    const QByteArray body = QByteArray(around).replace("%1", kPickingScreen);
    if (!show({}, body, {})) return nullptr;
    m_screen = item("pickingScreen");
    auto* picker = m_screen ? m_screen->findChild<AvatarPicker*>() : nullptr;
    // The pick starts with a click on the screen's button. If the click fails, the test is marked
    // as failed but still gets the picker.
    if (picker) EXPECT_TRUE(testing::clickThrough(m_window, item("pickButton")));
    return picker;
  }
  // The picker's file dialog once it shows; null when it does not.
  QObject* openDialog(AvatarPicker* picker) {
    QObject* dialog = nullptr;
    // A dialog that never shows answers null, which the caller checks.
    (void)QTest::qWaitFor([&] {
      // Searched among the picker's own children, again at each round, as the dialog may be
      // created late.
      const QList<QObject*> parts = picker->findChildren<QObject*>();
      for (QObject* part : parts) {
        // Known by its properties instead of its class: it has name filters and is visible.
        if (part->property("nameFilters").isValid() && part->property("visible").toBool()) dialog = part;
      }
      return dialog != nullptr;
    });
    return dialog;
  }
  // A shown button of the file dialog by its text, Qt's own.
  QQuickItem* dialogButton(const QString& text) const {
    // The search covers the app's window, so the dialog has to be one that Qt draws inside it and
    // not a native one.
    for (QQuickItem* part : m_window->findChildren<QQuickItem*>()) {
      if (part->isVisible() && testing::window_input_detail::inheritsClass(part, "QQuickAbstractButton") &&
          part->property("text").toString() == text) {
        return part;
      }
    }
    return nullptr;
  }
  // Waits, because the page opens after the file has been chosen and read.
  bool cropScreenShows() {
    return QTest::qWaitFor([&] { return item("avatarCropScreen") && item("avatarCropScreen")->isVisible(); });
  }
  QStringList filesWritten() const {
    QStringList files = QDir(m_dir.path()).entryList(QDir::Files);
    // The picture is the test's own input; what remains was written by the picker.
    files.removeAll(QStringLiteral("photo.jpg"));
    return files;
  }

  QTemporaryDir m_dir;
  QString m_file;
  // Tests that want the real dialog clear this before startPicking, which brings the picker to
  // life.
  bool m_playDialog = true;
  // Owned by the window and null until startPicking has found it.
  QQuickItem* m_screen = nullptr;
};

TEST_F(AvatarPickerScreenTest, ThePickerCropsTheChosenFileOnItsPageAboveTheScreen) {
  AvatarPicker* picker = startPicking();
  ASSERT_NE(picker, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(cropScreenShows());
  // The page is a child of the picker and not of the screen's items.
  EXPECT_NE(picker->findChild<QObject*>(QStringLiteral("avatarCropPage")), nullptr);
  EXPECT_TRUE(picker->busy());
  // The page covers the whole window.
  QQuickItem* cropScreen = item("avatarCropScreen");
  EXPECT_EQ(cropScreen->width(), m_window->width());
  EXPECT_EQ(cropScreen->height(), m_window->height());

  // No click comes before the key, so the page must have taken the focus from the button.
  QTest::keyClick(m_window, Qt::Key_Return);
  // The list is empty until picked fills it with length, type and path.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_screen->property("result").toList().size() == 3; }));
  const QVariantList result = m_screen->property("result").toList();
  EXPECT_GT(result.at(0).toInt(), 0);
  // The photo has no alpha, hence JPEG.
  EXPECT_EQ(result.at(1).toString(), kJpegType);
  EXPECT_EQ(result.at(2).toString(), m_dir.path() + QStringLiteral("/avatar_crop_1700000000000.jpg"));
  EXPECT_EQ(filesWritten(), QStringList{QStringLiteral("avatar_crop_1700000000000.jpg")});
  EXPECT_FALSE(picker->busy());
  // The page may go a moment after the answer, so its end is waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !item("avatarCropScreen"); }));
}

TEST_F(AvatarPickerScreenTest, ThePickerOpensTheFileDialogAndLeavingItCancels) {
  // Set before the picker asks for its steps, so the real dialog opens.
  m_playDialog = false;
  AvatarPicker* picker = startPicking();
  ASSERT_NE(picker, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QObject* dialog = openDialog(picker);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Bild auswählen"));
  EXPECT_TRUE(dialog->property("nameFilters").toStringList().first().startsWith(QStringLiteral("Bilder (*.png *.jpg")));
  // Left by its own "Cancel".
  ASSERT_TRUE(testing::clickThrough(m_window, dialogButton(QStringLiteral("Cancel"))));
  // Closing the dialog reaches the screen as the cancelled signal.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_screen->property("gaveUp").toBool(); }));
  EXPECT_FALSE(picker->busy());
  EXPECT_TRUE(filesWritten().isEmpty());
}

TEST_F(AvatarPickerScreenTest, AFileChosenInTheDialogOpensTheCropScreenAndLeavingItCancels) {
  m_playDialog = false;
  AvatarPicker* picker = startPicking();
  ASSERT_NE(picker, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QObject* dialog = openDialog(picker);
  ASSERT_NE(dialog, nullptr);
  // The file's path typed into the dialog's location field (Ctrl+L opens it) and taken with Enter.
  testing::pressKey(m_window, Qt::Key_L, Qt::ControlModifier);
  // The field has no name the test knows, so it is found as the visible text field that holds the
  // focus.
  QQuickItem* location = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (QQuickItem* part : m_window->findChildren<QQuickItem*>()) {
      if (part->isVisible() && part->hasActiveFocus() &&
          testing::window_input_detail::inheritsClass(part, "QQuickTextField")) {
        location = part;
      }
    }
    return location != nullptr;
  }));
  // Selects the text already there; otherwise the typed path would be added to it.
  QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
  testing::typeKeys(m_window, m_file);
  testing::pressKey(m_window, Qt::Key_Return);
  ASSERT_TRUE(cropScreenShows());
  // Leaves the crop page, not the dialog, which has done its part by now.
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_screen->property("gaveUp").toBool(); }));
  // Giving up after a choice does not bring a result either.
  EXPECT_EQ(m_screen->property("result").toList().size(), 0);
  EXPECT_TRUE(filesWritten().isEmpty());
}

TEST_F(AvatarPickerScreenTest, AScreenClosedUnderTheCropPageTakesThePageAlongAndGetsNothing) {
  // The Loader allows the screen to be destroyed while the window stays.
  AvatarPicker* picker = startPicking(
      "Loader { id: loader; objectName: 'screenLoader'; anchors.fill: parent\n"
      "  sourceComponent: Component {\n%1\n} }");
  ASSERT_NE(picker, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  bool signalled = false;
  // Connected in C++, because the handlers written in QML go together with the screen.
  QObject::connect(picker, &AvatarPicker::picked, [&] { signalled = true; });
  QObject::connect(picker, &AvatarPicker::cancelled, [&] { signalled = true; });
  // Turns null once the picker is destroyed, where a plain pointer would dangle.
  const QPointer<AvatarPicker> watched(picker);
  ASSERT_TRUE(cropScreenShows());

  // Destroys the loaded screen and the picker declared in it while the crop page is still open.
  item("screenLoader")->setProperty("active", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watched && !item("avatarCropScreen"); }));
  EXPECT_FALSE(signalled);
  EXPECT_TRUE(filesWritten().isEmpty());
}

}  // namespace
}  // namespace diz::avatar
