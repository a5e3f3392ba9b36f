// The crop screen's controller: moving and zooming the frame by drag, keys and wheel, and the
// crop it answers or the failure it shows while the screen stays.

#include "people/avatar/avatar_crop_controller.h"
#include "people/avatar/avatar_image.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace diz::avatar {
namespace {

// Drives the crop controller directly, without a view: a plain picture and a frame side go in,
// drags, zooms and key steps move the frame, and cropRect gives the framed part in image pixels.
// confirm hands picture and rectangle to the cropper on a worker thread, and the result comes back
// through the event loop, so the tests wait for signals instead of reading them at once.
QImage picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkMagenta);
  return image;
}

// A 1024 × 512 picture under a frame of 256 view pixels: at zoom 1 a view pixel is two image
// pixels.
class CropControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crop.setImage(picture(1024, 512));
    crop.setFrameSide(256);
  }
  AvatarCropController crop;
};

TEST_F(CropControllerTest, StartsCentredAtZoomOne) {
  // The side is the picture's shorter one, 512, so the frame starts at (1024 - 512) / 2 = 256 and
  // has no room to move up or down.
  EXPECT_EQ(crop.cropRect(), QRect(256, 0, 512, 512));
  // View pixels per image pixel: 256 / 512.
  EXPECT_DOUBLE_EQ(crop.viewScale(), 0.5);
  EXPECT_DOUBLE_EQ(crop.zoom(), 1.0);
}

TEST_F(CropControllerTest, MovesAndZoomsAsTheUserAsks) {
  const struct {
    const char* what;
    std::function<void(AvatarCropController&)> act;
    QRect expected;
  } cases[] = {
      {"the image dragged right shows more of its left",
       [](AvatarCropController& c) { c.dragBy(50, 0); },
       {156, 0, 512, 512}},
      {"dragged far beyond the edge stops there",
       [](AvatarCropController& c) { c.dragBy(-5000, 300); },
       {512, 0, 512, 512}},
      {"the way back starts at the edge",
       [](AvatarCropController& c) {
         // The overshoot is not remembered: the first drag ends at x = 0, and ten view pixels back
         // are twenty image pixels, so x = 20.
         c.dragBy(5000, 0);
         c.dragBy(-10, 0);
       },
       {20, 0, 512, 512}},
      {"zoom in around the centre", [](AvatarCropController& c) { c.zoomBy(2); }, {384, 128, 256, 256}},
      {"an arrow key moves the frame by a twentieth of its side",
       [](AvatarCropController& c) {
         // At zoom 2 the side is 256 and a step 256 / 20 = 12.8: x goes from 384 to 396.8, rounded
         // to 397, and y from 128 to 115.2, rounded to 115.
         c.zoomBy(2);
         c.stepFrame(1, -1);
       },
       {397, 115, 256, 256}},
      {"zoom out below one stays at one", [](AvatarCropController& c) { c.zoomOut(); }, {256, 0, 512, 512}},
      {"zoom in after zoom out returns",
       [](AvatarCropController& c) {
         c.zoomIn();
         c.zoomOut();
       },
       {256, 0, 512, 512}},
      {"zooming out near an edge keeps the frame inside",
       [](AvatarCropController& c) {
         // The frame of side 128 sits in the bottom right corner, centred at (960, 448). Back at
         // side 512 that centre would push it out of the picture, so it is moved in to x = 512, y
         // = 0.
         c.zoomBy(4);
         c.dragBy(-10000, -10000);
         c.zoomBy(0.25);
       },
       {512, 0, 512, 512}},
  };
  for (const auto& c : cases) {
    // A new controller for each case, as the moves would otherwise add up.
    AvatarCropController controller;
    controller.setImage(picture(1024, 512));
    controller.setFrameSide(256);
    c.act(controller);
    const QRect rect = controller.cropRect();
    EXPECT_EQ(rect, c.expected) << c.what << ": got " << rect.x() << "," << rect.y() << " " << rect.width();
  }
}

TEST_F(CropControllerTest, ConfirmAnswersTheCropOfTheFramedPart) {
  crop.zoomBy(2);
  // Written by the cropper on the worker and read here after the answer has come.
  QRect asked;
  crop.setCropper([&asked](QImage image, QRect rectangle) {
    asked = rectangle;
    return cropImage(image, rectangle);
  });
  QSignalSpy answers(&crop, &AvatarCropController::answered);
  crop.confirm();
  // Busy is set before confirm returns, so a screen can show it at once.
  EXPECT_TRUE(crop.busy());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }));
  EXPECT_FALSE(crop.busy());
  EXPECT_EQ(asked, QRect(384, 128, 256, 256));
  // Decoding the answer shows that it is an encoded picture and not raw pixels.
  QImage result;
  ASSERT_TRUE(result.loadFromData(answers.first().first().toByteArray()));
  EXPECT_EQ(result.size(), QSize(kCroppedSide, kCroppedSide));
  EXPECT_FALSE(crop.failureShown());
}

TEST_F(CropControllerTest, AFailedCropShowsTheFailureAndTheScreenStays) {
  // An empty optional is how a cropper reports failure.
  crop.setCropper([](QImage, QRect) { return std::optional<QByteArray>(); });
  QSignalSpy answers(&crop, &AvatarCropController::answered);
  QSignalSpy lefts(&crop, &AvatarCropController::left);
  QSignalSpy failures(&crop, &AvatarCropController::failureShownChanged);
  crop.confirm();
  ASSERT_TRUE(QTest::qWaitFor([&] { return crop.failureShown(); }));
  EXPECT_FALSE(crop.busy());
  EXPECT_TRUE(answers.isEmpty());
  EXPECT_TRUE(lefts.isEmpty());
  EXPECT_EQ(failures.size(), 1);

  // A second try that works answers.
  crop.setCropper(cropImage);
  // The same controller takes a second confirm, so a failure does not end it.
  crop.confirm();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }));
}

TEST_F(CropControllerTest, LeavingAnswersNothing) {
  QSignalSpy answers(&crop, &AvatarCropController::answered);
  QSignalSpy lefts(&crop, &AvatarCropController::left);
  crop.leave();
  EXPECT_EQ(lefts.size(), 1);
  EXPECT_TRUE(answers.isEmpty());
}

TEST(CropController, AControllerThatGoesWhileCroppingAnswersNothing) {
  // Held by pointer so that the test can destroy it in the middle of a crop.
  auto crop = std::make_unique<AvatarCropController>();
  crop->setImage(picture(64, 64));
  bool answered = false;
  QObject::connect(crop.get(), &AvatarCropController::answered, [&] { answered = true; });
  // Both flags cross between the worker and the test's thread, hence atomic.
  std::atomic<bool> started = false;
  std::atomic<bool> release = false;
  // Keeps the worker inside the crop until the test releases it.
  crop->setCropper([&](QImage image, QRect rectangle) {
    started = true;
    while (!release) QThread::yieldCurrentThread();
    return cropImage(image, rectangle);
  });
  crop->confirm();
  // Without this wait the controller could be gone before the crop has begun.
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
  crop.reset();
  // Set after the reset: a destructor that waited for the worker would hang here.
  release = true;
  // The worker's result comes to nobody: waiting for the pool to be idle lets it arrive.
  ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
  // A result queued for this thread is delivered while events are processed.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace diz::avatar
