// Content shared into the app: nothing without a session, an app link among the texts goes to
// the deep-link handling, anything else opens the share target picker after the current frame.

#include "app/shell/shared_content.h"

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using diz::app::SharedContentParts;

QString text(const char* t) { return QString::fromUtf8(t); }

// Filled through references held by the callbacks of partsFor, so it has to outlive any push that
// is still waiting.
struct Recorded {
  QStringList links;
  QStringList routes;
  QVariantMap extra;
};

SharedContentParts partsFor(Recorded& recorded, QObject* context, bool session = true) {
  SharedContentParts parts;
  parts.sessionUsable = [session] { return session; };
  parts.handleLink = [&recorded](const QString& address) { recorded.links.append(address); };
  parts.push = [&recorded](const QString& route, const QVariant& extra) {
    recorded.routes.append(route);
    recorded.extra = extra.toMap();
  };
  // The delayed push is tied to this object: once it is destroyed, the picker is no longer opened.
  parts.context = context;
  return parts;
}

// Runs each case through the same call and checks both ways out: links are handed on before the
// call returns, the picker route only later.
TEST(SharedContent, WhereSharedContentGoes) {
  struct Case {
    const char* name;
    QStringList texts;
    QStringList files;
    QStringList links;
    bool picker;
    QString pickerText;
  };
  // Texts are joined with a line break, so "Hallo" and "Welt" arrive as one text. With an app link
  // among them only the first link is handled: "@ben" is ignored, and so are the other text and
  // the file. An ordinary web address counts as plain text and goes to the picker.
  const std::vector<Case> cases{
      {"texts and files", {text("Hallo"), text("Welt")}, {text("/tmp/a.png")}, {}, true, text("Hallo\nWelt")},
      {"files only", {}, {text("/tmp/a.png"), text("/tmp/b.pdf")}, {}, true, QString()},
      {"an app link among the texts",
       {text("Schau"), text("diz://user/@anna:hs"), text("diz://user/@ben:hs")},
       {text("/tmp/a.png")},
       {text("diz://user/@anna:hs")},
       false,
       {}},
      {"an address that is no app link", {text("https://example.org/x")}, {}, {}, true, text("https://example.org/x")},
  };
  for (const Case& c : cases) {
    Recorded recorded;
    QObject context;
    diz::app::handleSharedContent(partsFor(recorded, &context), c.texts, c.files);
    EXPECT_EQ(recorded.links, c.links) << c.name;
    // The picker waits for the next turn of the event loop.
    EXPECT_TRUE(recorded.routes.isEmpty()) << c.name;
    if (!c.picker) continue;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorded.routes.isEmpty(); })) << c.name;
    EXPECT_EQ(recorded.routes, QStringList{text("/share")}) << c.name;
    EXPECT_EQ(recorded.extra.value(text("files")).toStringList(), c.files) << c.name;
    EXPECT_EQ(recorded.extra.value(text("text")).toString(), c.pickerText) << c.name;
  }
}

// The texts include an app link as well as plain text, so neither the link handling nor the picker
// may run without a session.
TEST(SharedContent, WithoutASessionNothingHappens) {
  Recorded recorded;
  QObject context;
  diz::app::handleSharedContent(partsFor(recorded, &context, false), {text("diz://user/@anna:hs"), text("Hallo")},
                                {text("/tmp/a.png")});
  // A second share with a session shows that the event loop turned meanwhile.
  Recorded later;
  diz::app::handleSharedContent(partsFor(later, &context), {text("Hallo")}, {});
  // An absence cannot be waited for directly. The later share was queued second, so once its route
  // arrives, a push from the first would have arrived as well.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !later.routes.isEmpty(); }));
  EXPECT_TRUE(recorded.links.isEmpty());
  EXPECT_TRUE(recorded.routes.isEmpty());
}

TEST(SharedContent, NoPickerOnceTheContextIsGone) {
  Recorded recorded;
  auto context = std::make_unique<QObject>();
  diz::app::handleSharedContent(partsFor(recorded, context.get()), {text("Hallo")}, {});
  // The call above has returned but the event loop has not turned yet, so the context goes away
  // while the picker is still pending.
  context.reset();
  QObject other;
  Recorded later;
  diz::app::handleSharedContent(partsFor(later, &other), {text("Hallo")}, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !later.routes.isEmpty(); }));
  EXPECT_TRUE(recorded.routes.isEmpty());
}

// The hook is shared by the whole process, so the test starts from an empty one and leaves it
// empty again.
TEST(SharedContent, TheHookIsEmptyUntilFilled) {
  EXPECT_FALSE(diz::app::sharedContentHook());
  QStringList seen;
  diz::app::setSharedContentHook([&seen](const QStringList& texts, const QStringList&) { seen = texts; });
  diz::app::sharedContentHook()({text("x")}, {});
  EXPECT_EQ(seen, QStringList{text("x")});
  // Besides checking that a hook can be removed, this drops the lambda that refers to the local
  // list before that list goes out of scope.
  diz::app::setSharedContentHook({});
  EXPECT_FALSE(diz::app::sharedContentHook());
}

}  // namespace
