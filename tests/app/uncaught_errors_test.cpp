// Errors that escape an event handler are logged and the app goes on. Brings its own main,
// since the application object is the one under test.

#include "app/uncaught_errors.h"
#include "app/guarded_application.h"
#include "backend/base/detached_task.h"
#include "log_capture.h"

#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace diz::app;
using diz::testing::LogCapture;

namespace {

// Two event types pick the outcome: QEvent::User throws out of event(), and the one after it
// counts itself in `handled`, so a test can tell whether delivery went on after a throw.
class Thrower : public QObject {
 public:
  int handled = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("Ereignis kaputt");
    if (e->type() == QEvent::User + 1) {
      ++handled;
      return true;
    }
    return QObject::event(e);
  }
};

TEST(UncaughtErrors, AnExceptionFromAnEventHandlerIsLoggedWithAStackAndTheLoopGoesOn) {
  LogCapture capture;
  Thrower thrower;
  // Both events are queued before the loop runs, so one processEvents() call has to get past the
  // throw to reach the second. The queue owns the events, hence no delete.
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(QEvent::User + 1)));
  QCoreApplication::processEvents();

  const QStringList lines = capture.linesStartingWith(QStringLiteral("[Startup] Unbehandelt: "));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines.first().startsWith(QStringLiteral("[Startup] Unbehandelt: Ereignis kaputt\n#0 ")))
      << lines.first().toStdString();
  EXPECT_EQ(thrower.handled, 1);
}

TEST(UncaughtErrors, AnExceptionFromATimerIsCaughtToo) {
  LogCapture capture;
  bool later = false;
  QTimer::singleShot(0, [] { throw std::logic_error("Takt kaputt"); });
  // Due together with the throwing timer; `later` turns true only if the same pass survives the
  // exception.
  QTimer::singleShot(0, [&] { later = true; });
  QCoreApplication::processEvents();
  ASSERT_EQ(capture.linesStartingWith(QStringLiteral("[Startup] Unbehandelt: Takt kaputt\n")).size(), 1);
  EXPECT_TRUE(later);
}

TEST(UncaughtErrors, AFailedDetachedTaskIsReportedOnceDetachedFailuresAreReportedHere) {
  LogCapture capture;
  reportDetachedFailures();
  diz::backend::startDetached([]() -> QCoro::Task<void> {
    throw std::runtime_error("Hintergrund kaputt");
    // Never reached, but it makes the lambda a coroutine: the exception is then kept in the task
    // instead of leaving the call that creates it.
    co_return;
  }());
  // The sink is shared by the whole process, so it is emptied before the checks and does not
  // outlast this test.
  diz::backend::setDetachedFailureSink({});
  const QStringList lines = capture.linesStartingWith(QStringLiteral("[Startup] Unbehandelt: Hintergrund kaputt\n"));
  EXPECT_EQ(lines.size(), 1) << capture.lines().join(QLatin1Char('|')).toStdString();
}

TEST(UncaughtErrors, TheReportIsOneLogLineOfTextBreakAndStack) {
  LogCapture capture;
  reportUncaughtError(QStringLiteral("Fehler"), QStringLiteral("#0 a\n#1 b"));
  EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("[Startup] Unbehandelt: Fehler\n#0 a\n#1 b")});
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Has to exist before the tests run, since they post events and start timers that its loop
  // delivers.
  GuardedApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
