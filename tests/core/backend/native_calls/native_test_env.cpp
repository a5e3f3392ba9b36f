/*
 * Starts the bridge on the test double once per test program and gives the tests their helpers for
 * replies, recorded calls and logs. The double, the DebugLog and the list of captured messages are
 * shared by the whole process, so NativeTest empties them before each test. Helpers that open a
 * mirror or take over a session script the reply first and then run the call that consumes it. The
 * hold helpers belong together: the test turns holding on and starts a call, holdAt() moves it to
 * the wanted operation, and releaseAndCountCallsMeanwhile() lets it go.
 */
#include "native_test_env.h"

#include "bridge/loaded_library.h"
#include "bridge/native_lib.h"
#include "bridge/operations.h"
#include "run_task.h"

#include <QTest>
#include <QtGlobal>

namespace diz::backend::testing {

using namespace diz::bridge;
using namespace diz::bridge::testing;

// Created on first use. It is given the same DIZ_DOUBLE_PATH as the bridge, so a reply scripted
// here is the one a bridge call receives.
NativeDouble& theDouble() {
  static NativeDouble d(QStringLiteral(DIZ_DOUBLE_PATH));
  return d;
}

namespace {

class BridgeEnvironment : public ::testing::Environment {
 public:
  // GoogleTest runs this once before the first test, so the bridge is already started when a
  // fixture makes its first native call.
  void SetUp() override {
    NativeLibOverrides o;
    o.library = LoadedLibrary::open(QStringLiteral(DIZ_DOUBLE_PATH), QStringLiteral("by open(test double)"));
    diz::testing::runTask(NativeLib::instance().start(o));
  }
};
// The initialiser registers the environment before main() runs. GoogleTest takes ownership of the
// object, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new BridgeEnvironment);

QStringList g_captured;
QtMessageHandler g_previous = nullptr;
// Number of living DevLogCapture objects; the handler is installed when it leaves 0 and taken out
// when it returns there.
int g_captures = 0;

// Info messages are kept and not printed. Every other type goes on to the earlier handler, so
// warnings stay visible in the test output.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtInfoMsg) {
    g_captured.append(message);
    return;
  }
  if (g_previous) g_previous(type, context, message);
}

}  // namespace

QByteArray windowReply(std::initializer_list<const char*> eventIds, bool hasOlder) {
  TimelinePage page;
  for (const char* id : eventIds) {
    EventRecord event;
    event.eventId = s(id);
    event.eventType = s("m.room.message");
    event.contentJson = s("{}");
    event.sendState = DizSendezustand::bestaetigt;
    page.events.append(event);
  }
  page.hasOlder = hasOlder;
  return hex("00") + encodeAll(page);
}

DizSpiegel openMirror() {
  // Must come before the call, which would otherwise find no reply waiting.
  theDouble().script(41, theDouble().handleReply(1));
  return diz::testing::runTask(
      openMirrorAtStart(s("https://hs"), QString(), s("c"), s("r"), {}, s("/store"), std::nullopt, s("{}")));
}

std::unique_ptr<NativeSessionProvider> takenOverSessionProvider() {
  auto provider = std::make_unique<NativeSessionProvider>(
      s("https://hs"), [] { return std::optional(s("@a:hs")); }, [] { return std::optional(s("D")); },
      [] { return std::optional(s("t")); });
  theDouble().script(1, theDouble().handleReply(0));
  // An ASSERT cannot be used in a function that returns a value, so a failed takeover is reported
  // and the provider is still returned.
  EXPECT_TRUE(diz::testing::runTask(provider->session()).has_value());
  return provider;
}

QList<QByteArray> callsOf(int functionId) {
  QList<QByteArray> out;
  const int n = theDouble().callCount();
  for (int i = 0; i < n; ++i) {
    if (theDouble().callFunction(i) == functionId) out.append(theDouble().callArgs(i));
  }
  return out;
}

int callCountOf(int functionId) {
  int count = 0;
  const int n = theDouble().callCount();
  for (int i = 0; i < n; ++i) count += theDouble().callFunction(i) == functionId ? 1 : 0;
  return count;
}

QString textAfterHandle(const QByteArray& args) {
  // Skips the 8 bytes of the handle at the front. The arguments must be at least that long, as the
  // remaining size is computed by subtraction.
  wire::Reader r(reinterpret_cast<const std::uint8_t*>(args.constData()) + 8, std::size_t(args.size() - 8), nullptr);
  QString text;
  readValue(r, text);
  return text;
}

QStringList textsAfterHandle(const QByteArray& args, int count) {
  wire::Reader r(reinterpret_cast<const std::uint8_t*>(args.constData()) + 8, std::size_t(args.size() - 8), nullptr);
  QStringList texts;
  // One reader serves all the texts, so each read starts where the last one ended; count must not
  // exceed the number of texts in the call.
  for (int i = 0; i < count; ++i) {
    QString text;
    readValue(r, text);
    texts.append(text);
  }
  return texts;
}

DevLogCapture::DevLogCapture() {
  // Only the first capture installs the handler. A second one would otherwise save capture()
  // itself as the earlier handler, and passing a message on would recurse.
  if (g_captures++ == 0) g_previous = qInstallMessageHandler(&capture);
  // The list is shared, so a new capture also empties what an outer one has collected.
  g_captured.clear();
}

DevLogCapture::~DevLogCapture() {
  if (--g_captures == 0) qInstallMessageHandler(g_previous);
}

QStringList DevLogCapture::lines() const { return g_captured; }

void DevLogCapture::clear() { g_captured.clear(); }

QStringList DevLogCapture::linesWithTag(const QString& tag) const {
  QStringList out;
  // The closing bracket and the space belong to the prefix, so the tag "Native" does not match a
  // line that begins with "[NativeSession] ".
  const QString prefix = QLatin1Char('[') + tag + QStringLiteral("] ");
  for (const QString& line : g_captured) {
    if (line.startsWith(prefix)) out.append(line);
  }
  return out;
}

void NativeTest::SetUp() { resetEnvironment(); }

void NativeTest::resetEnvironment() {
  theDouble().reset();
  log::DebugLog::instance().clear();
  m_devLog.clear();
}

const log::OperationCounter NativeTest::counter(const QString& key) const {
  // A key that was never counted yields a default counter and not an error, so tests can ask for
  // operations that did not run.
  return log::DebugLog::instance().counters().value(key);
}

// Expects holding to be on and a call under way. If operation 21 is wanted and the newest call is
// 5, that reply is released and the next round waits for the call that follows. It gives up with
// false after ten rounds or when a wait of 5 seconds runs out.
bool NativeTest::holdAt(int functionId) {
  for (int step = 0; step < 10; ++step) {
    if (!QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000)) return false;
    if (theDouble().callFunction(theDouble().callCount() - 1) == functionId) return true;
    theDouble().release(0);
    if (!QTest::qWaitFor([] { return theDouble().heldCount() == 0; }, 5000)) return false;
  }
  return false;
}

int NativeTest::releaseAndCountCallsMeanwhile(const DizSpiegel& handle) {
  // Taken before the release, so that any call made by the resumed code is included in the
  // difference.
  const int before = theDouble().callCount();
  theDouble().release(0);
  // Holding must end before the read below, whose reply would otherwise be held and leave
  // runTask() waiting.
  theDouble().setHold(0);
  theDouble().script(49, okText(QString()));
  diz::testing::runTask(nativeReadOutbox(handle));
  // The 1 is the read made here. With 7 calls before and 8 now the answer is 0; a further call by
  // the resumed code would make it 1.
  return theDouble().callCount() - before - 1;
}

QStringList NativeTest::debugLines() const {
  QStringList out;
  for (const log::DebugLogEntry& e : log::DebugLog::instance().entriesSnapshot()) {
    // A failed native call with its detail becomes, for example, "fallback rooms: network
    // unreachable".
    QString line = (e.native ? QString() : QStringLiteral("fallback ")) + e.text;
    if (e.detail) line += QStringLiteral(": ") + *e.detail;
    out.append(line);
  }
  return out;
}

}  // namespace diz::backend::testing
