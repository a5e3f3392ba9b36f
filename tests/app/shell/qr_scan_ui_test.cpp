// The QR scanner screen on this desktop without a camera, and frames drawn as a camera would
// hand them on: decoded off the UI thread, the first code handled once.

#include "app/router/router.h"
#include "app/shell/deep_link_handler.h"
#include "app/shell/qr_frame_source.h"
#include "app/shell/qr_scanner_controller.h"
#include "elements/qr_code_item.h"
#include "qml_fixture.h"
#include "test_text.h"

#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The text as a camera would see its code: black modules on white with a quiet zone.
QImage drawnCode(const QString& text, int moduleSize = 6) {
  const diz::elements::QrModules modules = diz::elements::qrModulesOf(text);
  const int margin = 4;
  const int side = (modules.size + 2 * margin) * moduleSize;
  QImage image(side + 40, side + 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int row = 0; row < modules.size; ++row) {
    for (int column = 0; column < modules.size; ++column) {
      if (!modules.at(row, column)) continue;
      painter.fillRect(20 + (margin + column) * moduleSize, 10 + (margin + row) * moduleSize, moduleSize, moduleSize,
                       Qt::black);
    }
  }
  return image;
}

TEST(QrFrames, ADrawnCodeDecodesToItsTextAndAnEmptyPictureToNone) {
  for (const char* text : {"diz://user/@anna:hs", "anna", "https://vynora.app/i/AB12", "Grüße"}) {
    EXPECT_EQ(diz::app::decodeQrCodes(drawnCode(s(text))), QStringList{s(text)}) << text;
  }
  QImage blank(200, 200, QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_TRUE(diz::app::decodeQrCodes(blank).isEmpty());
  EXPECT_TRUE(diz::app::decodeQrCodes(QImage()).isEmpty());
}

class QrScanScreen : public diz::testing::QmlFixture {
 protected:
  void TearDown() override {
    diz::app::setAppScanHandler({});
    QmlFixture::TearDown();
  }
};

TEST_F(QrScanScreen, WithoutACameraItSaysSoAndCancelLeaves) {
  QQuickItem* title = showElement("import Vynora.App", "QrScanScreen { anchors.fill: parent }", "qrScanFailureTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->isVisible());
  EXPECT_EQ(textOf(title), s("Kamera konnte nicht gestartet werden"));
  EXPECT_EQ(textOf(findInWindow(m_window, s("qrScanTitle"))), s("QR-Code scannen"));
  QQuickItem* cancel = findInWindow(m_window, s("qrScanCancel"));
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(textOf(cancel), s("Abbrechen"));
  EXPECT_FALSE(findInWindow(m_window, s("qrScanPreview"))->isVisible());
  auto* controller = m_window->findChild<diz::app::QrScannerController*>();
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->cameraFailed());
  QSignalSpy closed(controller, &diz::app::QrScannerController::closed);
  QMetaObject::invokeMethod(cancel, "clicked");
  EXPECT_EQ(closed.size(), 1);
}

TEST_F(QrScanScreen, AFrameWithACodeIsHandledOnce) {
  QStringList created;
  QStringList pushed;
  diz::app::DeepLinkParts parts;
  parts.sessionUsable = [] { return true; };
  parts.ownUserId = [] { return std::optional<QString>(s("@me:hs")); };
  parts.createDirectChat = [&created](QString user, std::optional<QString>) -> QCoro::Task<QString> {
    created << user;
    co_return s("!dm:hs");
  };
  parts.push = [&pushed](const QString& route) { pushed << route; };
  diz::app::DeepLinkHandler handler(parts);
  diz::app::setAppScanHandler([&handler](QPointer<QObject> scanner, diz::app::QrScanTarget* target, QStringList codes) {
    return handler.handleScannedCode(std::move(scanner), target, std::move(codes));
  });
  ASSERT_NE(showElement("import Vynora.App", "QrScanScreen { anchors.fill: parent }", "qrScanScreen"), nullptr);
  auto* controller = m_window->findChild<diz::app::QrScannerController*>();
  ASSERT_NE(controller, nullptr);
  QSignalSpy closed(controller, &diz::app::QrScannerController::closed);
  controller->feedFrame(drawnCode(s("anna")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->detections() == 1; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.isEmpty(); }, 5000));
  controller->feedFrame(drawnCode(s("@zoe:hs")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->detections() == 2; }, 5000));
  EXPECT_TRUE(controller->isHandled());
  EXPECT_EQ(created, QStringList{s("@anna:hs")});
  EXPECT_EQ(pushed, QStringList{s("/chat/!dm:hs")});
  EXPECT_EQ(closed.size(), 1);
}

}  // namespace
