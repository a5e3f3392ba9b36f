/*
 * Runs the bridge on a test double of the native library and gives tests short ways to script
 * answers and look up calls. The environment starts the bridge once, before the first test; from
 * then on the tests share the one instance behind theDouble().
 */
#include "native_fixture.h"

#include "bridge/loaded_library.h"
#include "bridge/native_lib.h"
#include "bridge/operations.h"
#include "run_task.h"

#include <gtest/gtest.h>

namespace diz::backend::testing {

namespace {

class BridgeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    theDouble();
    bridge::NativeLibOverrides o;
    o.library = bridge::LoadedLibrary::open(QStringLiteral(DIZ_DOUBLE_PATH), QStringLiteral("by open(test double)"));
    diz::testing::runTask(bridge::NativeLib::instance().start(o));
  }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new BridgeEnvironment);

}  // namespace

bridge::testing::NativeDouble& theDouble() {
  static bridge::testing::NativeDouble d(QStringLiteral(DIZ_DOUBLE_PATH));
  return d;
}

bridge::DizSpiegel openMirror() {
  theDouble().script(41, theDouble().handleReply(1));
  const int before = theDouble().callCount();
  bridge::DizSpiegel handle =
      diz::testing::runTask(bridge::openMirrorAtStart(QStringLiteral("https://hs"), QString(), QString(), QString(), {},
                                                      QStringLiteral("/store"), std::nullopt, QStringLiteral("{}")));
  // Shows that opening made a single call, which used up the answer scripted above.
  EXPECT_EQ(theDouble().callCount(), before + 1);
  return handle;
}

void scriptSession() { theDouble().script(1, theDouble().handleReply(0)); }

QByteArray okFrame(const QByteArray& payload) { return QByteArray::fromHex("00") + payload; }

QByteArray errorFrame(const QString& nativeText) {
  return QByteArray::fromHex("01") + bridge::testing::encodeAll(nativeText);
}

QList<int> callsOf(int functionId) {
  QList<int> out;
  for (int i = 0; i < theDouble().callCount(); ++i) {
    if (theDouble().callFunction(i) == functionId) out.append(i);
  }
  return out;
}

QStringList textArgsAfterHandle(int index) {
  // Skips the 8 bytes of the handle and reads the rest as texts to the end, so it fits only calls
  // whose other arguments are all texts.
  const QByteArray args = theDouble().callArgs(index).mid(8);
  wire::Reader r(reinterpret_cast<const std::uint8_t*>(args.constData()), std::size_t(args.size()), nullptr);
  QStringList texts;
  while (!r.atEnd()) {
    QString text;
    bridge::readValue(r, text);
    texts.append(text);
  }
  return texts;
}

}  // namespace diz::backend::testing
