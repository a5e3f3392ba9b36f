// The QR scanner screen on this desktop without a camera, and frames drawn as a camera would
// hand them on: decoded off the UI thread, the first code handled once.

#include "app/router/router.h"
#include "app/shell/deep_link_handler.h"
#include "app/shell/qr_frame_source.h"
#include "app/shell/qr_scanner_controller.h"
#include "drawn_qr_code.h"
#include "qml_fixture.h"
#include "test_text.h"
#include "window_input.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using diz::testing::drawnQrCode;

TEST(QrFrames, ADrawnCodeDecodesToItsTextAndAnEmptyPictureToNone) {
  // The whole list is compared, so a code reported twice would fail as well as a wrong text.
  // "Grüße" covers characters outside ASCII.
  for (const char* text : {"diz://user/@anna:hs", "anna", "https://vynora.app/i/AB12", "Grüße"}) {
    EXPECT_EQ(diz::app::decodeQrCodes(drawnQrCode(s(text))), QStringList{s(text)}) << text;
  }
  // QImage leaves the pixels of a new picture uninitialised; the fill is what makes it blank.
  QImage blank(200, 200, QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_TRUE(diz::app::decodeQrCodes(blank).isEmpty());
  // A null image has no pixels at all and must give an empty list too.
  EXPECT_TRUE(diz::app::decodeQrCodes(QImage()).isEmpty());
}

class QrScanScreen : public diz::testing::QmlFixture {
 protected:
  // The scan handler is set for the whole application, and the one a test installs refers to
  // locals of that test. Emptying it here keeps it from reaching the next test.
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
  // The preview item exists even without a camera and is merely hidden, so it is looked up first
  // and then checked for visibility.
  EXPECT_FALSE(findInWindow(m_window, s("qrScanPreview"))->isVisible());
  auto* controller = m_window->findChild<diz::app::QrScannerController*>();
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->cameraFailed());
  // A spy counts only what is emitted after it is created, so it has to exist before the click.
  QSignalSpy closed(controller, &diz::app::QrScannerController::closed);
  ASSERT_TRUE(diz::testing::clickThrough(m_window, cancel));
  EXPECT_EQ(closed.size(), 1);
}

// Follows one code the whole way: frame, decoding, scan handler, the question to the user, the new
// chat, the pushed route. A second frame then has to leave all of that unchanged.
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
  // A scanned user link asks before it makes a chat; the user says yes.
  QStringList asked;
  parts.confirmNewChat = [&asked](QString user) -> QCoro::Task<bool> {
    asked << user;
    co_return true;
  };
  diz::app::DeepLinkHandler handler(parts);
  // The lambda holds the local handler by reference and moves its arguments on, since the handler
  // takes them over.
  diz::app::setAppScanHandler([&handler](QPointer<QObject> scanner, diz::app::QrScanTarget* target, QStringList codes) {
    return handler.handleScannedCode(std::move(scanner), target, std::move(codes));
  });
  ASSERT_NE(showElement("import Vynora.App", "QrScanScreen { anchors.fill: parent }", "qrScanScreen"), nullptr);
  auto* controller = m_window->findChild<diz::app::QrScannerController*>();
  ASSERT_NE(controller, nullptr);
  QSignalSpy closed(controller, &diz::app::QrScannerController::closed);
  // A bare name is enough: the checks below expect "@anna:hs", on the same server as the "@me:hs"
  // given by ownUserId.
  controller->feedFrame(drawnQrCode(s("anna")));
  // Decoding runs off the UI thread, so feedFrame returns before a result is there. The detection
  // count shows that the frame was decoded, the pushed route that the handling ran to its end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->detections() == 1; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.isEmpty(); }, 5000));
  // This code names another user, so handling it by mistake would show up in the lists below. The
  // count still rises to 2 for an ignored code; waiting for that ensures the checks run after the
  // frame was decoded, not before.
  controller->feedFrame(drawnQrCode(s("@zoe:hs")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->detections() == 2; }, 5000));
  EXPECT_TRUE(controller->isHandled());
  EXPECT_EQ(asked, QStringList{s("@anna:hs")});
  EXPECT_EQ(created, QStringList{s("@anna:hs")});
  EXPECT_EQ(pushed, QStringList{s("/chat/!dm:hs")});
  EXPECT_EQ(closed.size(), 1);
}

}  // namespace
