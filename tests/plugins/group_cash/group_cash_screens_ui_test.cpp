// The group cash screens offscreen without a QML warning, pressed as a user presses them: the box
// screen over a box the test holds (tabs, ring chart, balance colours, an expense edited and one
// added with a guest from the editor, the carry-over's refusal, the guests sheet, a swipe that
// asks before it deletes, settling behind the shown code); a space's box list over the state
// cache (cards, "Space not found", the code question cancelled) and its editor's targets.

#include "chatlist_fixture.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/group_cash/group_cash_list_screens.h"
#include "plugins/group_cash/group_cash_screens.h"
#include "qml_fixture.h"
#include "shots.h"
#include "window_input.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace diz::plugins::group_cash::screens_ui {
namespace {

// Reads the literal as UTF-8, needed for the umlauts, the euro sign and the bullet in the expected
// texts.
QString s(const char* text) { return QString::fromUtf8(text); }

// A store for one box whose writes succeed, so these tests look at what the screens do with the
// result. Members are public because the tests also change the store directly, as another member
// of the room would.
class MemoryBox : public GroupCashAccess {
 public:
  std::optional<GroupCashBox> box;
  QList<GroupCashExpense> expenses;
  int guests = 0;

  std::optional<QString> roomId() const override { return s("!space:x"); }
  std::optional<GroupCashBox> boxById(const QString& id) override {
    if (box && box->id == id) return box;
    return std::nullopt;
  }
  // The id is not looked at, since the tests keep the expenses of one box here.
  QList<GroupCashExpense> expensesOf(const QString&) override { return expenses; }
  // The first guest added gets custom::n1, and the screens build the object names of their rows
  // from this id, such as groupCashSplit_custom::n1. The map starts from the box handed in, so a
  // stale box would drop guests added in between.
  QCoro::Task<GroupCashBox> addCustomMember(GroupCashBox at, QString name) override {
    QMap<QString, QString> all = at.customMembers;
    all.insert(QStringLiteral("custom::n%1").arg(++guests), name);
    box = at.copyWith(std::nullopt, std::nullopt, all);
    co_return GroupCashBox(*box);
  }
  QCoro::Task<GroupCashBox> removeCustomMember(GroupCashBox at, QString id) override {
    QMap<QString, QString> all = at.customMembers;
    all.remove(id);
    box = at.copyWith(std::nullopt, std::nullopt, all);
    co_return GroupCashBox(*box);
  }
  // The id is the count before the insertion: with one expense stored the new one is n1. It goes
  // to the front, where the tests look for it.
  QCoro::Task<GroupCashExpense> addExpense(qint64 cents, QString currency, QString boxId, QString paidBy,
                                           QStringList split, QString title) override {
    GroupCashExpense made;
    made.id = QStringLiteral("n%1").arg(expenses.size());
    made.boxId = boxId;
    made.title = title;
    made.amountCents = cents;
    made.currency = currency;
    made.paidBy = paidBy;
    made.splitAmong = split;
    expenses.prepend(made);
    co_return made;
  }
  // Replaced in place, so an edited expense keeps its position in the list.
  QCoro::Task<void> updateExpense(GroupCashExpense expense) override {
    for (GroupCashExpense& kept : expenses) {
      if (kept.id == expense.id) kept = expense;
    }
    co_return;
  }
  QCoro::Task<void> deleteExpense(GroupCashExpense expense) override {
    expenses.removeIf([&](const GroupCashExpense& kept) { return kept.id == expense.id; });
    co_return;
  }
  QCoro::Task<void> markSettled(GroupCashBox at) override {
    box = at.copyWith(true, 1, std::nullopt);
    co_return;
  }
};

// Joins an account with its room mirror and state cache to a QML window. The box screen is fed
// from the memory box, while the box list and isJoined read from the account.
class GroupCashScreensUi : public chatlist::testing::ChatListAccountTest, protected diz::testing::QmlScreens {
 protected:
  // The account is set up first and QML last, so that screens find an account when they are
  // created.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    access = std::make_shared<MemoryBox>();
    GroupCashBox box;
    box.id = s("b1");
    box.name = s("Mallorca");
    box.customMembers.insert(s("custom::carla"), s("Carla"));
    access->box = box;
    GroupCashExpense car;
    car.id = s("e1");
    car.boxId = s("b1");
    car.title = s("Mietwagen");
    // 90 euros paid by Bernd and shared by three: 30 each, which leaves Bernd with +60 and Anna
    // and Carla with -30.
    car.amountCents = 9000;
    car.paidBy = s("@bernd:x");
    car.splitAmong = {s("@anna:x"), s("@bernd:x"), s("custom::carla")};
    access->expenses = {car};
    startQml();
  }
  // The reverse of SetUp: the QML side ends first, because its screens may still use the account.
  void TearDown() override {
    finishQml();
    ChatListAccountTest::TearDown();
  }

  // Starts a new case and shows one element in a window of phone size, so that layout and hit
  // positions are alike from test to test. Returns null if the element could not be created;
  // callers check this before they go on.
  QQuickItem* show(const char* element, const char* name) {
    nextCase();
    QQuickItem* screen = showElement("import QtQuick.Controls.Material\nimport Vynora.GroupCash\nimport Vynora.Shared",
                                     element, name, look(), {});
    if (m_window) m_window->resize(480, 800);
    return screen;
  }
  // Looks once and without waiting. The result may be null, or an item that exists but is hidden.
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromUtf8(name)); }
  QQuickItem* item(const QString& name) const { return findInWindow(m_window, name); }
  // Waits until the item exists and is visible, for delegates and pages that appear after a load.
  // On a timeout the expectation fails, but the test goes on with whatever was found, so callers
  // that use the pointer check it first.
  QQuickItem* shown(const QString& name) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      found = item(name);
      return found && found->isVisible();
    })) << name.toStdString();
    return found;
  }
  QQuickItem* shown(const char* name) { return shown(QString::fromUtf8(name)); }
  // Takes either way of disappearing: the item has been destroyed, or it is still there and
  // hidden.
  bool gone(const char* name) {
    return QTest::qWaitFor([&] { return !item(name) || !item(name)->isVisible(); });
  }
  // Presses through the window and not on the item's signals, so something lying on top makes the
  // test fail. An ASSERT in a helper leaves the helper only, not the test.
  void tap(QQuickItem* target) const { ASSERT_TRUE(diz::testing::clickThrough(m_window, target)); }
  // Used inside ASSERT_NO_FATAL_FAILURE, because a failed ASSERT in here would otherwise let the
  // test run on with a field that was not filled.
  void type(QQuickItem* field, const QString& text) const {
    ASSERT_TRUE(diz::testing::typeThrough(m_window, field, text));
  }
  // Hidden items are left out, as several pages and dialogs use the same object names and stay in
  // the tree while they are closed.
  QStringList visibleTexts(const char* name) const {
    QStringList texts;
    for (QQuickItem* found : findItems(m_window->contentItem(), QString::fromUtf8(name))) {
      if (found->isVisible()) texts << textOf(found);
    }
    return texts;
  }
  // Waits for "opened" and not for "visible": a popup is visible from the start of its enter
  // transition, but a press on a control that is still moving could miss it.
  void opened(const char* popupName) {
    QObject* popup = m_window->findChild<QObject*>(QString::fromUtf8(popupName));
    ASSERT_NE(popup, nullptr) << popupName;
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); })) << popupName;
  }
  void swipeToStart(QQuickItem* target) const { ASSERT_TRUE(diz::testing::swipeToStart(m_window, target)); }

  // Shows the box screen and feeds its controller by hand. The access is set last, because it
  // starts the load and that needs services and box id. The lambdas capture nothing, so they may
  // outlive the test body. Returns null after a failed expectation.
  GroupCashScreenController* openBox() {
    QQuickItem* screen = show("GroupCashBoxScreen { anchors.fill: parent }", "groupCashScreen");
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    auto* controller = screen->property("controller").value<GroupCashScreenController*>();
    EXPECT_NE(controller, nullptr);
    if (!controller) return nullptr;
    GroupCashServices services;
    services.loadMembers = [](QString) -> QCoro::Task<QList<backend::DizUser>> {
      co_return QList<backend::DizUser>{backend::DizUser{s("@anna:x"), s("Anna")}, backend::DizUser{s("@bernd:x")}};
    };
    services.ownUserId = [] { return s("@anna:x"); };
    controller->setServices(std::move(services));
    controller->setBoxId(s("b1"));
    controller->setAccess(access);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->loading(); }));
    return controller;
  }

  std::shared_ptr<MemoryBox> access;

 private:
  // The material colours are bound to the theme for an element shown on its own.
  static QByteArray look() {
    return "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\nMaterial.primary: Theme.surface\n"
           "Material.foreground: Theme.textPrimary\nMaterial.background: Theme.background\n"
           "Material.accent: Theme.primary";
  }
};

TEST_F(GroupCashScreensUi, TheBoxScreenShowsBalancesEditsAddsWithAGuestAndRefusesAZeroCarryOver) {
  GroupCashScreenController* box = openBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(textOf(item("groupCashTitle")), s("Mallorca"));
  // The delegates are created after the data has arrived, so their number is waited for before the
  // texts are compared.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("groupCashBalanceAmount").size() == 3; }));
  EXPECT_EQ(visibleTexts("groupCashBalanceName"), (QStringList{s("bernd"), s("Anna"), s("Carla")}));
  // Bernd's 60 is the 90 he paid less his own share of 30.
  EXPECT_EQ(visibleTexts("groupCashBalanceAmount"), (QStringList{s("60,00 €"), s("-30,00 €"), s("-30,00 €")}));
  {
    QList<QColor> colours;
    // The colours are compared with one another and not with fixed values, so the test holds for
    // whatever theme is set.
    for (QQuickItem* amount : findItems(m_window->contentItem(), s("groupCashBalanceAmount"))) {
      colours << amount->property("color").value<QColor>();
    }
    ASSERT_EQ(colours.size(), 3);
    EXPECT_NE(colours.at(0), colours.at(1)) << "a credit and a debt in their own colours";
    EXPECT_EQ(colours.at(1), colours.at(2));
  }
  // Both owe 30, so the amounts do not decide; the payers come in the order of the balances.
  EXPECT_EQ(visibleTexts("groupCashSuggestionPayer"), (QStringList{s("Anna"), s("Carla")}));
  EXPECT_NE(shown("groupCashSection_@bernd:x"), nullptr);
  EXPECT_EQ(textOf(item("groupCashOpenTotal")), s("60,00 €"));
  saveShot(m_window, s("group-cash-balances"));

  // The ring's touch: a press on Bernd's section, at twelve o'clock just right of the start.
  QQuickItem* chart = shown("groupCashChart");
  ASSERT_NE(chart, nullptr);
  QPointF centre;
  // Once the chart stands still and a press there reaches its touch area.
  ASSERT_TRUE(diz::testing::pointToPress(m_window, item("groupCashChartTouch"), Qt::LeftButton, 5000, centre));
  // The hit test counts in the ring's own units, while the chart is drawn to fit its item.
  // Multiplying by the scale turns the point (10, -100) of the controller test into pixels from
  // the item's centre.
  const double scale = chart->property("ringScale").toDouble();
  const QPointF onBernd =
      chart->mapToScene(QPointF(chart->width() / 2 + 10 * scale, chart->height() / 2 - 100 * scale));
  // Press and release are sent separately, as the touched state lasts only while the button is
  // held.
  QTest::mousePress(m_window, Qt::LeftButton, {}, onBernd.toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->touchedSection() == 0; }));
  QTest::mouseRelease(m_window, Qt::LeftButton, {}, onBernd.toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->touchedSection() == -1; }));

  // The expense: tapping edits it, prefilled.
  tap(shown("groupCashTabExpenses"));
  QQuickItem* card = shown("groupCashExpense_e1");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(visibleTexts("groupCashExpensePayer"), QStringList{s("Bezahlt von: bernd")});
  saveShot(m_window, s("group-cash-expenses"));
  tap(card);
  opened("groupCashEditorPage");
  EXPECT_EQ(textOf(item("groupCashEditorTitle")), s("Ausgabe bearbeiten"));
  EXPECT_EQ(textOf(item("groupCashEditorAmount")), s("90,00"));
  EXPECT_EQ(textOf(item("groupCashEditorSymbol")), s("€"));
  // Typing replaces the prefilled "90,00". The field refuses the "x" on its own and takes the
  // rest, which leaves "12,34".
  ASSERT_NO_FATAL_FAILURE(type(item("groupCashEditorAmount"), s("12,3x4")));
  EXPECT_EQ(textOf(item("groupCashEditorAmount")), s("12,34")) << "a letter is dropped";
  tap(item("groupCashEditorSave"));
  // Checked in the store: the text has gone through parsing and the write, 12,34 to 1234 cents.
  ASSERT_TRUE(QTest::qWaitFor([&] { return access->expenses.first().amountCents == 1234; }));
  ASSERT_TRUE(gone("groupCashExpenseEditor"));

  // A new expense with a guest added from the editor: she joins the split.
  tap(shown("groupCashAdd"));
  opened("groupCashEditorPage");
  EXPECT_EQ(textOf(item("groupCashEditorTitle")), s("Ausgabe hinzufügen"));
  EXPECT_EQ(textOf(item("groupCashEditorSplitAll")), s("Abbrechen"));
  // A new expense starts with all three in the split. Taking Carla out makes it two of three, so
  // the toggle changes from clearing to "Alle".
  tap(item("groupCashSplit_custom::carla"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(item("groupCashEditorSplitAll")) == s("Alle"); }));
  ASSERT_NO_FATAL_FAILURE(type(item("groupCashEditorDescription"), s("Fähre")));
  ASSERT_NO_FATAL_FAILURE(type(item("groupCashEditorAmount"), s("30")));
  tap(item("groupCashEditorAddGuest"));
  opened("groupCashEditorGuestDialog");
  saveShot(m_window, s("group-cash-editor-guest"));
  QQuickItem* guestField = nullptr;
  // Name dialogs in different places share their object names, so the visible field is picked, and
  // the confirm button below in the same way.
  for (QQuickItem* field : findItems(m_window->contentItem(), s("groupCashNameField"))) {
    if (field->isVisible()) guestField = field;
  }
  ASSERT_NE(guestField, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(guestField, s("Dora")));
  QQuickItem* confirm = nullptr;
  for (QQuickItem* button : findItems(m_window->contentItem(), s("groupCashNameConfirm"))) {
    if (button->isVisible()) confirm = button;
  }
  tap(confirm);
  // The guest's row appears after the write, and saving before that could store a split without
  // her.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("groupCashSplit_custom::n1") != nullptr; }));
  saveShot(m_window, s("group-cash-editor"));
  tap(item("groupCashEditorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return access->expenses.size() == 2; }));
  EXPECT_EQ(access->expenses.first().title, s("Fähre"));
  // Anna and Bernd were left in, Carla was taken out, and Dora came in by her id.
  EXPECT_EQ(access->expenses.first().splitAmong, (QStringList{s("@anna:x"), s("@bernd:x"), s("custom::n1")}));
  // The store is filled first and the model follows, so the row is waited for before the card is
  // looked up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->expenses()->rowAt(0).value(s("title")).toString() == s("Fähre"); }));
  EXPECT_NE(shown(s("groupCashExpense_") + access->expenses.first().id), nullptr) << "the new card on the list";

  // The carry-over keeps its dialog open for 0 cents.
  tap(shown("groupCashCarryOver"));
  opened("groupCashCarryOverDialog");
  QQuickItem* person = item("groupCashCarryOverPerson");
  tap(person);
  // The drop-down list belongs to the box's popup and is reached through its properties, as its
  // entries have no names of their own.
  auto* popup = person->property("popup").value<QObject*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }));
  auto* entries = popup->property("contentItem").value<QQuickItem*>();
  QQuickItem* first = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    // The list view gives null for an entry whose delegate does not exist yet, so the question is
    // repeated until there is one to tap.
    QMetaObject::invokeMethod(entries, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
    return first != nullptr;
  }));
  tap(first);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }));
  // The text looks like an amount but rounds to 0 cents, so adding has to be refused while the
  // dialog keeps the input.
  ASSERT_NO_FATAL_FAILURE(type(item("groupCashCarryOverAmount"), s("-0,004")));
  tap(item("groupCashCarryOverAdd"));
  EXPECT_TRUE(m_window->findChild<QObject*>(s("groupCashCarryOverDialog"))->property("visible").toBool());
  saveShot(m_window, s("group-cash-carry-over"));
  tap(item("groupCashCarryOverCancel"));
  // Still the edited expense and the new one: the refused carry-over has written nothing.
  EXPECT_EQ(access->expenses.size(), 2);
}

TEST_F(GroupCashScreensUi, GuestsSwipeAndSettlingBehindTheShownCode) {
  GroupCashScreenController* box = openBox();
  ASSERT_NE(box, nullptr);
  tap(shown("groupCashGuests"));
  opened("groupCashGuestsSheet");
  EXPECT_EQ(visibleTexts("groupCashGuestName"), QStringList{s("Carla")});
  saveShot(m_window, s("group-cash-guests"));
  // There is one guest, so her delete button can be found by name alone, and removing her has to
  // bring up the empty notice.
  tap(shown("groupCashGuestDelete"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("groupCashNoGuests") != nullptr; }));
  EXPECT_TRUE(access->box->customMembers.isEmpty());
  tap(item("groupCashGuestsAdd"));
  opened("groupCashGuestNameDialog");
  QQuickItem* field = nullptr;
  for (QQuickItem* found : findItems(m_window->contentItem(), s("groupCashNameField"))) {
    if (found->isVisible()) field = found;
  }
  ASSERT_NE(field, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(field, s("Erik")));
  // The return key has to do the same as the confirm button.
  diz::testing::pressKey(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("groupCashGuestName") == QStringList{s("Erik")}; }))
      << "the sheet opens again on the updated box";
  opened("groupCashGuestsSheet");
  // The sheet has to be closed before the test goes on, or it would lie over the tabs and catch
  // the next tap.
  diz::testing::pressKey(m_window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !m_window->findChild<QObject*>(s("groupCashGuestsSheet"))->property("visible").toBool(); }));

  // A swipe asks first; "Abbrechen" puts the card back.
  tap(shown("groupCashTabExpenses"));
  QQuickItem* card = shown("groupCashExpense_e1");
  ASSERT_NE(card, nullptr);
  // The swipe by itself deletes nothing; the question names the expense by its title, and
  // declining leaves the store at one.
  swipeToStart(card);
  opened("groupCashDeleteExpense");
  EXPECT_EQ(textOf(item("groupCashDeleteExpenseText")), s("Mietwagen"));
  tap(item("groupCashDeleteExpenseNo"));
  EXPECT_EQ(access->expenses.size(), 1);

  // Settling: the confirm button stays off until the exact code is typed.
  tap(shown("groupCashSettle"));
  opened("codeConfirmDialog");
  // The code is random and has to be read from the dialog, just as a user would.
  const QString code = textOf(item("codeConfirmCode"));
  ASSERT_EQ(code.size(), 6);
  // A blank and the first five digits also make six characters, so the length is right and only
  // the content is wrong. Were the text trimmed or judged by its length, the button would behave
  // differently here.
  ASSERT_NO_FATAL_FAILURE(type(item("codeConfirmField"), s(" ") + code.left(5)));
  EXPECT_FALSE(item("codeConfirmOk")->isEnabled()) << "a blank before the code";
  EXPECT_EQ(textOf(item("codeConfirmField")).size(), 6) << "a seventh character cannot be typed";
  // Typed again over the whole of it.
  ASSERT_NO_FATAL_FAILURE(type(item("codeConfirmField"), code));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("codeConfirmOk")->isEnabled(); }));
  saveShot(m_window, s("group-cash-settle-code"));
  tap(item("codeConfirmOk"));
  // The buttons below depend on the box being open, so the controller's state is waited for first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isOpen(); }));
  EXPECT_TRUE(gone("groupCashAdd"));
  EXPECT_TRUE(gone("groupCashSettle"));
  EXPECT_TRUE(gone("groupCashCarryOver"));

  // Settled: a tap no longer edits, a swipe still deletes.
  tap(shown("groupCashExpense_e1"));
  EXPECT_FALSE(m_window->findChild<QObject*>(s("groupCashEditorPage"))->property("visible").toBool());
  // Deleting stays possible in a settled box, on the screen as in the controller.
  swipeToStart(item("groupCashExpense_e1"));
  opened("groupCashDeleteExpense");
  tap(item("groupCashDeleteExpenseYes"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return access->expenses.isEmpty(); }));
  EXPECT_NE(shown("groupCashExpensesEmpty"), nullptr);
}

TEST_F(GroupCashScreensUi, AReloadKeepsTheOpenDeleteQuestionAndTheScrolledPlaceOfTheList) {
  access->expenses.clear();
  // Thirty cards are more than the window can show, which gives the list room to scroll.
  for (int i = 0; i < 30; ++i) {
    GroupCashExpense expense;
    expense.id = QStringLiteral("e%1").arg(i);
    expense.boxId = s("b1");
    expense.title = QStringLiteral("Posten %1").arg(i);
    expense.amountCents = 100 * (i + 1);
    expense.paidBy = s("@anna:x");
    expense.splitAmong = {s("@anna:x"), s("@bernd:x")};
    access->expenses.append(expense);
  }
  GroupCashScreenController* box = openBox();
  ASSERT_NE(box, nullptr);
  tap(shown("groupCashTabExpenses"));
  QQuickItem* cards = shown("groupCashExpenseCards");
  ASSERT_NE(cards, nullptr);
  // Scrolled by wheel events through the window until the position is past 600, so the top of the
  // list is well out of view.
  ASSERT_TRUE(diz::testing::wheelUntil(m_window, cards, [&] { return cards->property("contentY").toDouble() > 600; }));
  const double scrolled = cards->property("contentY").toDouble();
  // The card in the middle of the shown part is asked about.
  QQuickItem* middle = nullptr;
  // itemAt counts from the top of the content and not of the view, so the scrolled distance is
  // added: the point is half a view below the current position.
  QMetaObject::invokeMethod(cards, "itemAt", Q_RETURN_ARG(QQuickItem*, middle), Q_ARG(qreal, cards->width() / 2),
                            Q_ARG(qreal, scrolled + cards->height() / 2));
  ASSERT_NE(middle, nullptr);
  // Cards are recreated as they scroll, so the key is kept to find the row again and not the item.
  const QString asked = middle->property("key").toString();
  swipeToStart(middle);
  opened("groupCashDeleteExpense");
  const QString question = textOf(item("groupCashDeleteExpenseText"));

  // Another member changes a shown expense and removes the last one: the list reads again.
  int shownRow = -1;
  for (int row = 0; row < access->expenses.size(); ++row) {
    if (access->expenses.at(row).id == asked) shownRow = row;
  }
  // The row above the asked one is changed next, so there has to be one; at 0 the index would be
  // -1.
  ASSERT_GT(shownRow, 0);
  const QString changed = access->expenses.at(shownRow - 1).id;
  // The change hits a card next to the asked one, and the removal a card at the end. A list that
  // was rebuilt as a whole would lose the scroll position and the question's card.
  access->expenses[shownRow - 1].title = s("Geändert");
  access->expenses.removeLast();
  box->reload();
  // 30 less the removed one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->expenses()->rowCountValue() == 29; }));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return textOf(findItem(item(s("groupCashExpense_") + changed), s("groupCashExpenseTitle"))) == s("Geändert");
  }));
  EXPECT_TRUE(m_window->findChild<QObject*>(s("groupCashDeleteExpense"))->property("opened").toBool())
      << "the question stays open";
  EXPECT_EQ(textOf(item("groupCashDeleteExpenseText")), question);
  EXPECT_EQ(cards->property("contentY").toDouble(), scrolled) << "the list stays where it was";
  // One row was changed and one removed, nothing else: the model compares by key and leaves the
  // other 28 alone.
  EXPECT_EQ(box->expenses()->lastChanges(), (KeyedRowModel::Changes{0, 1, 0, 1}));
  tap(item("groupCashDeleteExpenseNo"));
  EXPECT_EQ(access->expenses.size(), 29);
}

TEST_F(GroupCashScreensUi, IsJoinedOnlyForARoomTheAccountHasJoined) {
  struct Case {
    const char* room;
    backend::DizMembership membership;
    bool joined;
  };
  const Case cases[] = {
      {"!dabei:x", backend::DizMembership::join, true},
      {"!eingeladen:x", backend::DizMembership::invite, false},
      {"!gesperrt:x", backend::DizMembership::ban, false},
      {"!verlassen:x", backend::DizMembership::leave, false},
  };
  // All four rooms are mirrored together, so the answers have to come from looking up the right id
  // and not from whichever room is there.
  QList<backend::DizRoom> rooms;
  for (const Case& c : cases) {
    backend::DizRoom room = chatlist::testing::roomOf(s(c.room));
    room.membership = c.membership;
    rooms.append(room);
  }
  graph->roomMirror().replaceRooms(rooms);
  // An invitation counts as not joined, just like a ban or having left.
  for (const Case& c : cases) EXPECT_EQ(isJoined(s(c.room)), c.joined) << c.room;
  EXPECT_FALSE(isJoined(s("!unbekannt:x"))) << "a room the mirror does not know";
}

TEST_F(GroupCashScreensUi, TheBoxListsCardsAndItsEditorsTargets) {
  const QString space = s("!reise:x");
  // This id is not in the mirror yet, so the list has no space to show: the notice appears and
  // adding is hidden, as a box could not be stored anywhere.
  QQuickItem* unknown = show("GroupCashBoxList { anchors.fill: parent; spaceId: \"!fehlt:x\" }", "groupCashBoxList");
  ASSERT_NE(unknown, nullptr);
  EXPECT_NE(shown("groupCashNoSpace"), nullptr);
  EXPECT_FALSE(item("groupCashListAdd")->isVisible());
  EXPECT_TRUE(item("groupCashListHelp")->isVisible());

  // The mirror is filled before the second screen is shown, and it holds the room that the first
  // box has as its target.
  graph->roomMirror().replaceRooms({chatlist::testing::roomOf(space), chatlist::testing::roomOf(s("!urlaub:x"))});
  noState(space, kExpenseType);
  // The state key is the box's id and comes back in the card's object name,
  // groupCashBoxCard_k1_aaaa.
  putState(space, kBoxType, s("k1_aaaa"),
           R"({"name":"Mallorca","target_type":"channel","target_id":"!urlaub:x","currency":"EUR","order":0})");
  putState(space, kBoxType, s("k2_bbbb"),
           R"({"name":"Alt","target_type":"section","target_id":"sec-weg","currency":"EUR","settled":true,"order":1})");
  QQuickItem* screen = show("GroupCashBoxList { anchors.fill: parent; spaceId: \"!reise:x\" }", "groupCashBoxList");
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("groupCashBoxName").size() == 2; }));
  EXPECT_EQ(visibleTexts("groupCashBoxName"), (QStringList{s("Mallorca"), s("Alt")}));
  // The first target is found and shown by name. The section "sec-weg" is not known, so the line
  // falls back to its id and adds the note for the settled box.
  EXPECT_EQ(visibleTexts("groupCashBoxTarget"),
            (QStringList{s("Channel: urlaub"), s("Ordner: sec-weg  •  Abgerechnet")}));
  EXPECT_FALSE(item("groupCashListHelp")->isVisible());
  saveShot(m_window, s("group-cash-box-list"));

  // The code question cancelled leaves the box.
  tap(findItem(shown("groupCashBoxCard_k1_aaaa"), s("groupCashBoxDelete")));
  opened("codeConfirmDialog");
  tap(item("codeConfirmCancel"));
  EXPECT_EQ(visibleTexts("groupCashBoxName").size(), 2);

  // The editor: the segment switch clears the chosen target.
  tap(shown("groupCashListAdd"));
  opened("groupCashBoxEditorPage");
  auto* form = item("groupCashBoxEditor")->property("controller").value<GroupCashBoxEditorController*>();
  ASSERT_NE(form, nullptr);
  rooms::SpaceSection section;
  section.id = s("sec1");
  section.name = s("Reisen");
  // Places are set by hand, so the targets do not depend on what the form itself could load.
  form->setPlaces({{s("!urlaub:x"), s("Urlaub")}}, {section});
  tap(shown("groupCashTarget_!urlaub:x"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->targetId() == s("!urlaub:x"); }));
  ASSERT_NO_FATAL_FAILURE(type(item("groupCashBoxEditorName"), s("   ")));
  tap(item("groupCashCurrency_JPY"));
  EXPECT_EQ(form->currency(), s("JPY"));
  // Target and currency are chosen by now, so the empty answer comes from the name alone, which
  // has nothing left after trimming.
  EXPECT_TRUE(form->submit().isEmpty()) << "a name of blanks";
  tap(item("groupCashSegmentSection"));
  // A channel's id would make no sense as a section, so the old choice must not survive the
  // switch.
  EXPECT_TRUE(form->targetId().isEmpty());
  EXPECT_NE(shown("groupCashTarget_sec1"), nullptr);
  saveShot(m_window, s("group-cash-box-editor"));
  // Without places each segment shows its own notice, so both are checked with the form still
  // open.
  form->setPlaces({}, {});
  EXPECT_EQ(textOf(shown("groupCashBoxEditorEmpty")), s("Noch keine Bereiche"));
  tap(item("groupCashSegmentChannel"));
  EXPECT_EQ(textOf(shown("groupCashBoxEditorEmpty")), s("Noch keine Channels"));
  tap(item("groupCashBoxEditorBack"));
  ASSERT_TRUE(gone("groupCashBoxEditor"));
  EXPECT_EQ(visibleTexts("groupCashBoxName").size(), 2);
}

// One and the same room passes through four memberships, so isJoined has to read the mirror on
// each call and not keep an earlier answer.
TEST_F(GroupCashScreensUi, IsJoinedOnlyForAMirroredRoomThatTheUserJoined) {
  const QString room = s("!kasse:x");
  EXPECT_FALSE(isJoined(room)) << "not mirrored (yet)";
  struct Case {
    backend::DizMembership membership;
    bool joined;
  };
  for (const Case& c : {Case{backend::DizMembership::join, true}, Case{backend::DizMembership::invite, false},
                        Case{backend::DizMembership::ban, false}, Case{backend::DizMembership::leave, false}}) {
    backend::DizRoom mirrored = chatlist::testing::roomOf(room);
    mirrored.membership = c.membership;
    // Replaces the whole mirror, so the membership of the round before is gone.
    graph->roomMirror().replaceRooms({mirrored});
    EXPECT_EQ(isJoined(room), c.joined) << int(c.membership);
  }
  EXPECT_FALSE(isJoined(s("!anders:x")));
}

}  // namespace
}  // namespace diz::plugins::group_cash::screens_ui
