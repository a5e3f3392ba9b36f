// The group cash screens' controllers over an access the test holds in memory: names and payer
// lines, the amounts the editor writes back and the fields take, the ring chart's kept sections
// and hit test, open and settled boxes, the guests' rows, the carry-over's refusals and title,
// the editor's start, toggles and guests, failed writes in the snack bar, the box card's target
// line, the code confirmation's exact match and the shared labels in seven languages.

#include "plugins/group_cash/group_cash_screens.h"
#include "backend/base/user_message_error.h"
#include "coroutine_gate.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/group_cash/group_cash_list_screens.h"
#include "plugins/group_cash/group_cash_screen_rules.h"
#include "plugins/modules/code_confirmation.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace diz::plugins::group_cash::screens_test {
namespace {

using diz::testing::runTask;

// The literals carry umlauts and the euro sign, so they are read as UTF-8; a plain Latin-1
// conversion would garble them and fail the comparisons.
QString s(const char* text) { return QString::fromUtf8(text); }

// Sets the language for a scope and puts the one before back.
struct Language {
  // The initialiser list reads the current language before the body sets the new one; swapped, the
  // destructor would put back the language just set. Nested scopes unwind in reverse order, so an
  // English block inside a German test returns to German.
  explicit Language(ui::AppLanguage language) : before(ui::currentLanguage()) { ui::setCurrentLanguage(language); }
  ~Language() { ui::setCurrentLanguage(before); }
  ui::AppLanguage before;
};

// The title repeats the id, so a test can find the expense by either. The box is fixed to "b1",
// the id the fixture's box has, because expensesOf filters by it. The currency keeps the struct's
// default.
GroupCashExpense expenseOf(const char* id, const char* payer, qint64 cents, QStringList split, qint64 at = 0) {
  GroupCashExpense made;
  made.id = s(id);
  made.boxId = s("b1");
  made.title = s(id);
  made.paidBy = s(payer);
  made.amountCents = cents;
  made.splitAmong = std::move(split);
  made.createdAtMicros = at;
  return made;
}

// A box in memory; every write can be made to fail.
class MemoryAccess : public GroupCashAccess {
 public:
  std::optional<QString> room = s("!space:x");
  std::optional<GroupCashBox> box;
  QList<GroupCashExpense> expenses;
  // Read at the moment of a write, so a test can open the screen normally, switch failures on for
  // one step and off again for the next.
  bool failWrites = false;
  // Counts up and is not taken back on a removal, so a guest id is not handed out twice within a
  // test.
  int nextGuest = 0;
  // The ids of deletes that went through, in order. A refused delete throws before it is noted
  // here.
  QStringList deleted;

  std::optional<QString> roomId() const override { return room; }
  // Hands out a copy or nullopt, and nullopt stands both for no box at all and for an id that does
  // not match. A test resets the box to play one that has disappeared.
  std::optional<GroupCashBox> boxById(const QString& boxId) override {
    if (box && box->id == boxId) return box;
    return std::nullopt;
  }
  // Keeps the stored order, which is the order the screen's rows are checked in. Expenses of
  // another box are left out.
  QList<GroupCashExpense> expensesOf(const QString& boxId) override {
    QList<GroupCashExpense> out;
    for (const GroupCashExpense& expense : expenses) {
      if (expense.boxId == boxId) out.append(expense);
    }
    return out;
  }
  // The arguments are taken by value because a coroutine copies them into its frame; a reference
  // could dangle once the caller's temporary is gone. The new guest map is built from the box
  // handed in, not from the stored one, so the result depends on the caller passing its current
  // box. Ids come from the counter (custom::g1, custom::g2), which lets two guests share a name.
  QCoro::Task<GroupCashBox> addCustomMember(GroupCashBox at, QString guestName) override {
    fail();
    QMap<QString, QString> guests = at.customMembers;
    guests.insert(QStringLiteral("custom::g%1").arg(++nextGuest), guestName);
    box = at.copyWith(std::nullopt, std::nullopt, guests);
    co_return GroupCashBox(*box);
  }
  // Removing an id that is not in the map changes nothing and still counts as a successful write.
  QCoro::Task<GroupCashBox> removeCustomMember(GroupCashBox at, QString guestId) override {
    fail();
    QMap<QString, QString> guests = at.customMembers;
    guests.remove(guestId);
    box = at.copyWith(std::nullopt, std::nullopt, guests);
    co_return GroupCashBox(*box);
  }
  // The new expense goes to the front, which is why the tests look for it with first(). Its id is
  // built from the count plus 100: with the fixture's two expenses it is e102, clear of ids such
  // as e1, e3 or e9 that the tests choose themselves.
  QCoro::Task<GroupCashExpense> addExpense(qint64 amountCents, QString currency, QString boxId, QString paidBy,
                                           QStringList splitAmong, QString title) override {
    fail();
    GroupCashExpense made;
    made.id = QStringLiteral("e%1").arg(expenses.size() + 100);
    made.boxId = boxId;
    made.title = title;
    made.amountCents = amountCents;
    made.currency = currency;
    made.paidBy = paidBy;
    made.splitAmong = splitAmong;
    expenses.prepend(made);
    co_return made;
  }
  // Replaces the expense in place, so its index stays the same; the editor test relies on this
  // when it reads expenses[1] after saving. An unknown id writes nothing and still succeeds.
  QCoro::Task<void> updateExpense(GroupCashExpense expense) override {
    fail();
    for (GroupCashExpense& kept : expenses) {
      if (kept.id == expense.id) kept = expense;
    }
    co_return;
  }
  // The check for a failure comes first, so a refused delete leaves both the list and the log of
  // deleted ids as they were.
  QCoro::Task<void> deleteExpense(GroupCashExpense expense) override {
    fail();
    deleted.append(expense.id);
    expenses.removeIf([&](const GroupCashExpense& kept) { return kept.id == expense.id; });
    co_return;
  }
  // Stores a settled copy of the box handed in. The controller's own state has to follow from this
  // write, which the settling test checks on both sides.
  QCoro::Task<void> markSettled(GroupCashBox at) override {
    fail();
    box = at.copyWith(true, 1, std::nullopt);
    co_return;
  }

 private:
  // Called as the first statement of a write, before anything is changed. As the writes are
  // coroutines, the exception is kept in the task and comes out where the task is awaited, not at
  // the call itself.
  void fail() const {
    if (failWrites) throw backend::UserMessageError(QStringLiteral("Schreiben abgelehnt"));
  }
};

// Without a name the user has no display name at all, which is different from an empty one; the
// naming test covers both cases.
backend::DizUser member(const char* id, std::optional<QString> name = std::nullopt) {
  backend::DizUser user;
  user.userId = s(id);
  user.displayName = std::move(name);
  return user;
}

class GroupCashScreenTest : public ::testing::Test {
 protected:
  // Bernd has no display name on purpose, so lists show the local part of his id. Carla is a guest
  // of the box and takes part in e2 only. The box has to be in place before a screen opens,
  // because opening starts the load.
  void SetUp() override {
    access = std::make_shared<MemoryAccess>();
    GroupCashBox box;
    box.id = s("b1");
    box.name = s("Mallorca");
    box.customMembers.insert(s("custom::carla"), s("Carla"));
    access->box = box;
    access->expenses = {expenseOf("e2", "@bernd:x", 9000, {s("@anna:x"), s("@bernd:x"), s("custom::carla")}, 2),
                        expenseOf("e1", "@anna:x", 1000, {s("@anna:x"), s("@bernd:x")}, 1)};
    members = {member("@anna:x", s("Anna")), member("@bernd:x")};
  }
  // The lambdas hold the fixture's this and read members, membersFail and ownId when they are
  // called. A test may therefore change these fields before it opens the screen. The member loader
  // is itself a coroutine, whose captures live in the lambda object and not in its frame, so the
  // stored function has to outlive a running load.
  GroupCashServices services() {
    GroupCashServices made;
    made.loadMembers = [this](QString) -> QCoro::Task<QList<backend::DizUser>> {
      if (membersFail) throw backend::UserMessageError(QStringLiteral("Mitglieder nicht lesbar"));
      co_return QList<backend::DizUser>(members);
    };
    made.ownUserId = [this] { return ownId; };
    return made;
  }
  // The access is set last because it starts the load, which needs the services and the box id by
  // then. Returns once loading is over, or after five seconds with a failed expectation. EXPECT is
  // used since ASSERT cannot return from a function that has a result.
  std::unique_ptr<GroupCashScreenController> openScreen() {
    auto screen = std::make_unique<GroupCashScreenController>();
    screen->setServices(services());
    screen->setBoxId(s("b1"));
    screen->setAccess(access);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }, 5000));
    return screen;
  }
  // Reads one role of the rows in model order. A role that does not exist gives empty strings and
  // not an error, so a misspelt name shows up as a list of blanks in the comparison.
  QStringList column(KeyedRowModel* model, const char* name) {
    QStringList out;
    for (const QVariantMap& row : model->rows()) out.append(row.value(s(name)).toString());
    return out;
  }

  // Built with the fixture and destroyed with it, so each TEST_F here runs in German unless it
  // opens an inner scope. The plain TESTs have no fixture and set the language themselves where
  // their words depend on it.
  const Language german{ui::AppLanguage::german};
  std::shared_ptr<MemoryAccess> access;
  QList<backend::DizUser> members;
  QString ownId = s("@anna:x");
  bool membersFail = false;
};

// A member is called by the display name, and when that is missing or empty by the id without "@"
// and server. A person who is not in the name table gets a shortened id, and payer and split
// shorten it differently.
TEST(GroupCashNames, MembersPayersAndSplitsAreNamedByTheirRules) {
  EXPECT_EQ(groupCashMemberName(member("@anna:example.org", s("Anna B."))), s("Anna B."));
  EXPECT_EQ(groupCashMemberName(member("@anna:example.org")), s("anna"));
  EXPECT_EQ(groupCashMemberName(member("@anna:example.org", QString())), s("anna"));
  const QHash<QString, QString> names{{s("@anna:x"), s("Anna")}};
  struct Case {
    const char* id;
    const char* payer;
    const char* split;
  };
  // Both rules cut the id at its first colon, and the split also drops the leading "@": "@gone:x"
  // pays as "@gone" but is split as "gone". "custom::zz" becomes "custom" either way, and an id
  // without a colon stays whole.
  for (const Case& c : {Case{"@anna:x", "Anna", "Anna"}, Case{"@gone:x", "@gone", "gone"},
                        Case{"custom::zz", "custom", "custom"}, Case{"plain", "plain", "plain"}}) {
    EXPECT_EQ(groupCashPayerName(names, s(c.id)), s(c.payer)) << c.id;
    EXPECT_EQ(groupCashSplitNames(names, {s(c.id)}), s(c.split)) << c.id;
  }
  EXPECT_EQ(groupCashSplitNames(names, {s("@anna:x"), s("@bo:x")}), s("Anna, bo"));
  EXPECT_EQ(groupCashInitial(QString()), s("?"));
  EXPECT_EQ(groupCashInitial(s("carla")), s("C"));
}

// Joined and invited members can take part in a box; those who left or were banned are filtered
// out, without changing the order of the rest.
TEST(GroupCashNames, WhoLeftOrWasBannedIsNoPersonOfTheBox) {
  struct Case {
    const char* id;
    backend::DizMembership membership;
  };
  const Case cases[] = {{"@dabei:x", backend::DizMembership::join},
                        {"@weg:x", backend::DizMembership::leave},
                        {"@eingeladen:x", backend::DizMembership::invite},
                        {"@gesperrt:x", backend::DizMembership::ban}};
  QList<backend::DizUser> members;
  for (const Case& c : cases) {
    backend::DizUser user = member(c.id);
    user.membership = c.membership;
    members.append(user);
  }
  QStringList persons;
  for (const backend::DizUser& person : groupCashPersonsOf(members)) persons << person.userId;
  EXPECT_EQ(persons, (QStringList{s("@dabei:x"), s("@eingeladen:x")})) << "in the members' order";
  EXPECT_TRUE(groupCashPersonsOf({}).isEmpty());
}

TEST(GroupCashEnteredAmounts, TheEditorWritesBackAndTheFieldsTakeOnlyCents) {
  EXPECT_EQ(groupCashEditAmount(1234), s("12,34"));
  EXPECT_EQ(groupCashEditAmount(-500), s("-5,00"));
  EXPECT_EQ(groupCashEditAmount(5), s("0,05"));
  // The smallest qint64 is -9223372036854775808 cents, and its positive counterpart does not fit
  // the type. Simply negating the value to print the digits would overflow, so this case pins the
  // whole number down to its last two places.
  EXPECT_EQ(groupCashEditAmount(std::numeric_limits<qint64>::min()), s("-92233720368547758,08"));
  struct Case {
    const char* typed;
    std::optional<qint64> cents;
  };
  // Comma and point both count as the decimal sign, but one of them at most: "12,5,0" and
  // "1,234.5" are refused. The value is rounded to cents, so "-3,999" is -399.9 and gives -400,
  // while "0,004" is 0.4, gives 0 and is refused like a typed zero. Blanks around the number are
  // dropped, and a number too large for the cents is refused instead of wrapping.
  const Case cases[] = {
      {"12,5", 1250},
      {"12.50", 1250},
      {"-12,50", -1250},
      {"-3,999", -400},
      {"0", std::nullopt},
      {"0,00", std::nullopt},
      {"0,004", std::nullopt},
      {"-0,004", std::nullopt},
      {"12,5,0", std::nullopt},
      {"1,234.5", std::nullopt},
      {"", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {" 7 ", 700},
  };
  for (const Case& c : cases) EXPECT_EQ(groupCashEnteredCents(s(c.typed)), c.cents) << c.typed;
}

TEST(GroupCashChart, KeepsTheBalancesThatAreNotZeroAndHitsTheirSections) {
  // The absolute amounts add up to 12000: B has half of the ring, A and C a quarter each. Z has
  // nothing to show, and it stands second so that the indices of balances and sections differ.
  const QList<GroupCashBalance> balances{{s("b"), s("B"), 6000},
                                         {s("z"), s("Z"), 0},
                                         {s("a"), s("A"), -3000},
                                         {s("c"), s("C"), -3000}};
  // The touched index counts the kept sections and not the balances: 1 means A here, although Z is
  // the balance at that index.
  const QList<GroupCashChartSection> sections = groupCashChartSections(balances, 1);
  ASSERT_EQ(sections.size(), 3);
  EXPECT_EQ(sections.at(0).personId, s("b"));
  EXPECT_EQ(sections.at(1).personId, s("a"));
  EXPECT_FALSE(sections.at(0).negative);
  EXPECT_TRUE(sections.at(1).negative);
  EXPECT_EQ(sections.at(0).radius, kChartSectionRadius);
  EXPECT_EQ(sections.at(1).radius, kChartTouchedRadius);
  // Angles are in degrees, zero at three o'clock and growing clockwise, so -90 is twelve o'clock.
  EXPECT_DOUBLE_EQ(sections.at(0).startAngle, -90);
  // The gaps come off the circle before it is shared out. With a gap of g degrees, three sections
  // share 360 - 3g, and B's 6000 of 12000 takes half of that.
  EXPECT_DOUBLE_EQ(sections.at(0).sweepAngle, (360 - 3 * kChartGapDegrees) / 2);
  EXPECT_DOUBLE_EQ(sections.at(1).startAngle, -90 + sections.at(0).sweepAngle + kChartGapDegrees);
  // Twelve o'clock just right of the start: B; six o'clock and a bit on: A; the hole: none.
  EXPECT_EQ(groupCashChartHit(sections, 10, -100), 0);
  // With y pointing down, (-10, 100) lies at about 96 degrees. A starts at 90 degrees less half a
  // gap, so the point falls into A.
  EXPECT_EQ(groupCashChartHit(sections, -10, 100), 1);
  // This point lies at about 186 degrees. C starts close to 180, after B's half and A's quarter,
  // and it is hit as the third section.
  EXPECT_EQ(groupCashChartHit(sections, -100, -10), 2);
  // A distance of 30 from the centre is still inside the hole, and 200 in the next check is beyond
  // even a touched section. Both give -1 whatever the angle.
  EXPECT_EQ(groupCashChartHit(sections, 0, -30), -1);
  EXPECT_EQ(groupCashChartHit(sections, 0, -200), -1);
  // A's section is touched, so it reaches 140; B's ends at 130.
  EXPECT_EQ(groupCashChartHit(sections, -5, 135), 1);
  EXPECT_EQ(groupCashChartHit(sections, 5, -135), -1);
  EXPECT_TRUE(groupCashChartSections({{s("z"), s("Z"), 0}}, -1).isEmpty());
  // A single section closes the full circle: the sweep is 360 without a gap, as there is no
  // neighbour to be kept apart from.
  const QList<GroupCashChartSection> one = groupCashChartSections({{s("a"), s("A"), 5}}, -1);
  ASSERT_EQ(one.size(), 1);
  EXPECT_DOUBLE_EQ(one.at(0).sweepAngle, 360);
}

// The line is put together from the kind, the target's name and a note once the box is settled.
// Where the name is empty, the target's id takes its place, so a card for a target that can no
// longer be found still says something.
TEST(GroupCashBoxCard, NamesItsKindAndTarget) {
  const Language german(ui::AppLanguage::german);
  GroupCashBox box;
  box.targetType = s("channel");
  box.targetId = s("!urlaub:x");
  EXPECT_EQ(groupCashTargetLine(box, s("Urlaub"), QString()), s("Channel: Urlaub"));
  EXPECT_EQ(groupCashTargetLine(box, QString(), QString()), s("Channel: !urlaub:x"));
  box.targetType = s("section");
  box.targetId = s("sec1");
  EXPECT_EQ(groupCashTargetLine(box, QString(), s("Reisen")), s("Ordner: Reisen"));
  EXPECT_EQ(groupCashTargetLine(box, QString(), QString()), s("Ordner: sec1"));
  // A kind other than "channel" is shown like a section: "room" gives "Ordner" with the section's
  // name, and the room's name passed along is ignored.
  box.targetType = s("room");
  box.settled = true;
  EXPECT_EQ(groupCashTargetLine(box, s("Egal"), s("Reisen")), s("Ordner: Reisen  •  Abgerechnet"));
}

TEST(GroupCashCodeConfirmation, OnlyTheExactCodeConfirms) {
  // The code is drawn at random, so a single draw would prove little. The bounds 100000 to 999999
  // mean that the code has six digits and no leading zero, which a number converted to text would
  // lose.
  for (int i = 0; i < 50; ++i) {
    const QString code = CodeConfirmation::newCode();
    ASSERT_EQ(code.size(), 6);
    EXPECT_GE(code.toInt(), 100000);
    EXPECT_LE(code.toInt(), 999999);
  }
  struct Case {
    const char* typed;
    bool confirms;
  };
  // Typed text is compared as it stands, without trimming: a blank before or after the right
  // digits is enough to refuse it.
  for (const Case& c : {Case{"123456", true}, Case{" 123456", false}, Case{"123456 ", false}, Case{"12345", false},
                        Case{"1234567", false}, Case{"", false}}) {
    EXPECT_EQ(CodeConfirmation::matches(s("123456"), s(c.typed)), c.confirms) << c.typed;
  }
  // Two empty strings are equal but do not confirm. Otherwise a dialog without a code would accept
  // an untouched field.
  EXPECT_FALSE(CodeConfirmation::matches(QString(), QString()));
}

TEST(GroupCashLabels, EveryLabelInTheSevenLanguages) {
  using Labels = std::function<QString()>;
  struct Case {
    Labels label;
    // One word per language in the order of the languages array below, German first. A row with
    // too few words would still compile and leave null pointers at the end, which read as empty
    // strings and fail the comparison.
    std::array<const char*, 7> words;
  };
  const Case cases[] = {
      {labelCancel, {"Abbrechen", "Cancel", "Annuleren", "Annuler", "Cancelar", "Annulla", "Cancelar"}},
      {labelConfirmationCode,
       {"Bestätigungscode", "Confirmation code", "Bevestigingscode", "Code de confirmation", "Código de confirmación",
        "Codice di conferma", "Código de confirmação"}},
      {labelAdd, {"Hinzufügen", "Add", "Toevoegen", "Ajouter", "Agregar", "Aggiungi", "Adicionar"}},
      {labelName, {"Name", "Name", "Naam", "Nom", "Nombre", "Nome", "Nome"}},
      {labelAddItem,
       {"Artikel hinzufügen", "Add item", "Artikel toevoegen", "Ajouter un article", "Agregar artículo",
        "Aggiungi articolo", "Adicionar item"}},
      {labelRename, {"Umbenennen", "Rename", "Hernoemen", "Renommer", "Renombrar", "Rinomina", "Renomear"}},
      {labelEdit, {"Bearbeiten", "Edit", "Bewerken", "Modifier", "Editar", "Modifica", "Editar"}},
      {labelAddExpense,
       {"Ausgabe hinzufügen", "Add expense", "Uitgave toevoegen", "Ajouter une dépense", "Agregar gasto",
        "Aggiungi spesa", "Adicionar despesa"}},
  };
  const ui::AppLanguage languages[] = {ui::AppLanguage::german,    ui::AppLanguage::english, ui::AppLanguage::dutch,
                                       ui::AppLanguage::french,    ui::AppLanguage::spanish, ui::AppLanguage::italian,
                                       ui::AppLanguage::portuguese};
  for (std::size_t at = 0; at < 7; ++at) {
    // Set anew in each round and put back at its end. The labels are functions called inside this
    // scope, so they have to look up the language on the call and not keep an earlier word.
    const Language language(languages[at]);
    for (const Case& c : cases) EXPECT_EQ(c.label(), s(c.words.at(at))) << c.words.at(0) << " in " << at;
  }
}

// No account is set up in this plain test, so the question must be answered with false and not
// depend on a running backend.
TEST(GroupCashLabels, IsJoinedIsFalseWithoutTheRoom) { EXPECT_FALSE(isJoined(s("!unknown:x"))); }

// This test also checks the arithmetic from the stored expenses to balances, suggestions and the
// total, so a change in the fixture's amounts shows here first.
TEST_F(GroupCashScreenTest, AnOpenBoxOffersItsActionsAndShowsBalancesAndSuggestions) {
  const auto screen = openScreen();
  EXPECT_TRUE(screen->isOpen());
  EXPECT_EQ(screen->title(), s("Mallorca"));
  // Bernd paid 90 for three, Anna 10 for Bernd and herself.
  EXPECT_EQ(column(screen->balances(), "name"), (QStringList{s("bernd"), s("Anna"), s("Carla")}));
  // Each share of e2 is 30 and each share of e1 is 5. Bernd has 90 - 30 - 5 = 55, Anna 10 - 30 - 5
  // = -25 and Carla -30; together they make zero.
  EXPECT_EQ(column(screen->balances(), "amount"), (QStringList{s("55,00 €"), s("-25,00 €"), s("-30,00 €")}))
      << column(screen->balances(), "amount").join(s(" | ")).toStdString();
  // The larger debt comes first. Carla's 30 and Anna's 25 together clear Bernd's 55, so two
  // payments are enough.
  EXPECT_EQ(column(screen->suggestions(), "payer"), (QStringList{s("Carla"), s("Anna")}));
  EXPECT_EQ(column(screen->suggestions(), "amount"), (QStringList{s("30,00 €"), s("25,00 €")}));
  // The total is the sum of the credits, not of the expenses: 55 is open although 100 was spent.
  EXPECT_EQ(screen->openTotal(), s("55,00 €"));
  EXPECT_EQ(screen->sections()->rowCountValue(), 3);
  EXPECT_EQ(column(screen->expenses(), "payer"), (QStringList{s("Bezahlt von: bernd"), s("Bezahlt von: Anna")}));
  EXPECT_EQ(column(screen->expenses(), "split").first(), s("Aufgeteilt auf: Anna, bernd, Carla"));
  EXPECT_TRUE(runTask(screen->runEditorStart(s("e1")), 5000));
  EXPECT_TRUE(runTask(screen->runCarryOverStart(), 5000));
}

TEST_F(GroupCashScreenTest, ASettledBoxHasNoActionsButItsExpensesStillDelete) {
  // Set before the screen opens, so the very first load already sees a settled box.
  access->box->settled = true;
  const auto screen = openScreen();
  EXPECT_FALSE(screen->isOpen());
  // An empty id asks for a new expense and "e1" for an edit; a settled box refuses both, and the
  // carry-over too.
  EXPECT_FALSE(runTask(screen->runEditorStart(QString()), 5000));
  EXPECT_FALSE(runTask(screen->runEditorStart(s("e1")), 5000));
  EXPECT_FALSE(runTask(screen->runCarryOverStart(), 5000));
  EXPECT_TRUE(runTask(screen->runDelete(s("e1")), 5000));
  EXPECT_EQ(access->deleted, QStringList{s("e1")});
  EXPECT_EQ(column(screen->expenses(), "key"), QStringList{s("e2")});
}

TEST_F(GroupCashScreenTest, SettlingTurnsTheBoxSettledAndAFailureShowsInTheSnackBar) {
  const auto screen = openScreen();
  // The refused attempt comes first because settling is final: the box has to be still open
  // afterwards for the second attempt to mean anything.
  access->failWrites = true;
  EXPECT_FALSE(runTask(screen->runSettle(), 5000));
  EXPECT_TRUE(screen->isOpen());
  EXPECT_TRUE(ui::SnackBarHost::instance().text().contains(s("Schreiben abgelehnt")))
      << ui::SnackBarHost::instance().text().toStdString();
  access->failWrites = false;
  EXPECT_TRUE(runTask(screen->runSettle(), 5000));
  EXPECT_FALSE(screen->isOpen());
  EXPECT_TRUE(access->box->settled);
}

TEST_F(GroupCashScreenTest, AFailedDeleteBringsTheExpenseBack) {
  const auto screen = openScreen();
  access->failWrites = true;
  EXPECT_FALSE(runTask(screen->runDelete(s("e2")), 5000));
  // The rows are waited for, since the list may be filled again only after the delete has reported
  // its failure. The order is checked too, because the expense has to return to its old place and
  // not to the end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->expenses()->rowCountValue() == 2; }, 5000));
  EXPECT_EQ(column(screen->expenses(), "key"), (QStringList{s("e2"), s("e1")}));
}

TEST_F(GroupCashScreenTest, GuestsRowsTwoOfTheSameNameAndAFailedChangeKeepsTheList) {
  const auto screen = openScreen();
  EXPECT_EQ(column(screen->guests(), "name"), QStringList{s("Carla")});
  EXPECT_EQ(column(screen->guests(), "initial"), QStringList{s("C")});
  // The name is trimmed before it is written, so " Dora " and "Dora" end up the same. They still
  // are two guests, custom::g1 and custom::g2, as nothing compares names.
  EXPECT_TRUE(runTask(screen->runAddGuest(s(" Dora ")), 5000));
  EXPECT_TRUE(runTask(screen->runAddGuest(s("Dora")), 5000));
  EXPECT_EQ(column(screen->guests(), "name"), (QStringList{s("Carla"), s("Dora"), s("Dora")}));
  // Trimming leaves nothing of three blanks, and an empty name is refused before a write.
  EXPECT_FALSE(runTask(screen->runAddGuest(s("   ")), 5000));
  access->failWrites = true;
  EXPECT_FALSE(runTask(screen->runRemoveGuest(s("custom::carla")), 5000));
  EXPECT_EQ(screen->guests()->rowCountValue(), 3);
  EXPECT_TRUE(ui::SnackBarHost::instance().text().contains(s("Schreiben abgelehnt")));
  access->failWrites = false;
  EXPECT_TRUE(runTask(screen->runRemoveGuest(s("custom::carla")), 5000));
  EXPECT_EQ(column(screen->guests(), "name"), (QStringList{s("Dora"), s("Dora")}));
  // An empty guest name shows "?".
  access->box->customMembers.insert(s("custom::empty"), QString());
  // The guest above was put into the store behind the controller's back, so the screen learns of
  // her from a reload only.
  screen->reload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->guests()->rowCountValue() == 3; }, 5000));
  // Guests come in the order of their ids, as the map sorts by key: "custom::empty" is before
  // "custom::g1", so the nameless one is the first row.
  EXPECT_EQ(column(screen->guests(), "initial").first(), s("?"));
}

TEST_F(GroupCashScreenTest, TheCarryOverRefusesZeroCentsAndTitlesInTheLanguageOfTheMoment) {
  const auto screen = openScreen();
  // What matters is the rounded amount: "0,004" and "-0,004" are typed as something but round to 0
  // cents and are refused like "0".
  for (const char* typed : {"0", "0,00", "-0,004", "0,004", "abc", ""}) {
    EXPECT_FALSE(screen->carryOverTakes(s("@anna:x"), s(typed))) << typed;
  }
  EXPECT_FALSE(screen->carryOverTakes(QString(), s("12,50")));
  // A negative carry-over is allowed; zero is the amount that makes no sense here, not a debt.
  EXPECT_TRUE(screen->carryOverTakes(s("@anna:x"), s("-12,50")));
  EXPECT_EQ(screen->carryOverTitle(s("@anna:x")), s("Übertrag: Anna"));
  // A person who is not in the name table is titled by the full id, unlike in the payer and split
  // lines, where the id is shortened.
  EXPECT_EQ(screen->carryOverTitle(s("@x:y")), s("Übertrag: @x:y"));
  {
    // The title is made when the carry-over is written and stored as plain text. It stays
    // "Carryover: Anna" after this scope has returned the language to German.
    const Language english(ui::AppLanguage::english);
    EXPECT_EQ(screen->carryOverTitle(s("@anna:x")), s("Carryover: Anna"));
    EXPECT_TRUE(runTask(screen->runCarryOver(s("@anna:x"), -1250), 5000));
  }
  const GroupCashExpense made = access->expenses.first();
  EXPECT_EQ(made.title, s("Carryover: Anna"));
  // A carry-over is stored as an expense with nobody in its split, so it moves the balance of the
  // one person and of no one else.
  EXPECT_TRUE(made.splitAmong.isEmpty());
  EXPECT_EQ(made.amountCents, -1250);
  EXPECT_EQ(screen->shownExpenses().first().id, made.id);
  access->failWrites = true;
  EXPECT_FALSE(runTask(screen->runCarryOver(s("@anna:x"), 500), 5000));
  // Three are the fixture's two and the carry-over that went through; the refused one has left no
  // trace in the shown list.
  EXPECT_EQ(screen->shownExpenses().size(), 3);
}

TEST_F(GroupCashScreenTest, AFailedMemberLoadShowsItsTextAndKeepsLoading) {
  membersFail = true;
  // Built by hand because openScreen waits for the end of loading, which does not come here.
  GroupCashScreenController screen;
  screen.setServices(services());
  screen.setBoxId(s("b1"));
  screen.setAccess(access);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ui::SnackBarHost::instance().text().contains(s("Mitglieder nicht lesbar")); }, 5000));
  EXPECT_TRUE(screen.loading());
}

TEST_F(GroupCashScreenTest, WithoutMembersTheSignedInUserIsNamedButNotAfterAnAdd) {
  members.clear();
  const auto screen = openScreen();
  // With an empty member list the load enters the signed-in user under the local part of the id,
  // so the screen still has one person to name.
  EXPECT_EQ(screen->names().value(s("@anna:x")), s("anna"));
  runTask(screen->takeSaved(expenseOf("e9", "@anna:x", 100, {s("@anna:x")}), true), 5000);
  EXPECT_FALSE(screen->names().contains(s("@anna:x")));
  EXPECT_EQ(screen->shownExpenses().first().id, s("e9"));
}

TEST_F(GroupCashScreenTest, ABoxThatIsGoneShowsTheEmptyTabsUnderTheCashTitle) {
  // The load has to finish without a box, otherwise openScreen would run into its timeout. The
  // title then falls back to the general word.
  access->box.reset();
  const auto screen = openScreen();
  EXPECT_EQ(screen->title(), s("Gruppenkasse"));
  EXPECT_FALSE(screen->isOpen());
}

TEST_F(GroupCashScreenTest, AllEvenWhenTheExpensesCancelOut) {
  // Anna pays 10 for Bernd alone and Bernd 10 for Anna alone, so +10 and -10 meet at zero for
  // both. Both keep a row in the balances, while chart and suggestions stay empty. Carla is in
  // neither expense and gets no row.
  access->expenses = {expenseOf("x1", "@anna:x", 1000, {s("@bernd:x")}),
                      expenseOf("x2", "@bernd:x", 1000, {s("@anna:x")})};
  const auto screen = openScreen();
  EXPECT_EQ(screen->suggestions()->rowCountValue(), 0);
  EXPECT_EQ(screen->sections()->rowCountValue(), 0);
  EXPECT_EQ(column(screen->balances(), "amount"), (QStringList{s("0,00 €"), s("0,00 €")}));
  for (const QVariantMap& row : screen->balances()->rows()) EXPECT_FALSE(row.value(s("negative")).toBool());
  EXPECT_EQ(groupCashWord(GroupCashWord::allEven), s("Alle quitt 🎉"));
}

TEST_F(GroupCashScreenTest, TheChartsTouchComesFromTheHitTest) {
  const auto screen = openScreen();
  EXPECT_EQ(screen->touchedSection(), -1);
  // The same point as in the chart test: just right of twelve o'clock, where Bernd's section
  // starts. Its row is then given the larger radius, so the touch is visible in the model itself.
  screen->touchChart(10, -100);
  EXPECT_EQ(screen->touchedSection(), 0);
  EXPECT_EQ(screen->sections()->rowAt(0).value(s("radius")).toDouble(), kChartTouchedRadius);
  // The centre is in the hole, so moving there clears the touch just as ending it does.
  screen->touchChart(0, 0);
  EXPECT_EQ(screen->touchedSection(), -1);
  screen->touchChart(10, -100);
  screen->endTouch();
  EXPECT_EQ(screen->touchedSection(), -1);
}

TEST_F(GroupCashScreenTest, TheEditorStartsAddingOrEditingAndTogglesByCounts) {
  const auto screen = openScreen();
  // The screen is asked first, as it may refuse; the editor is started on the same screen only
  // after that.
  ASSERT_TRUE(runTask(screen->runEditorStart(QString()), 5000));
  GroupCashExpenseEditorController editor;
  editor.start(screen.get(), QString());
  EXPECT_FALSE(editor.editing());
  EXPECT_EQ(editor.title(), s("Ausgabe hinzufügen"));
  // A new expense starts with the signed-in user as payer and everybody in the split, three of
  // three, so the toggle offers to clear the selection.
  EXPECT_EQ(editor.payer(), s("@anna:x"));
  EXPECT_EQ(editor.split(), (QStringList{s("@anna:x"), s("@bernd:x"), s("custom::carla")}));
  EXPECT_EQ(editor.splitToggleLabel(), s("Abbrechen"));
  editor.toggleAll();
  EXPECT_TRUE(editor.split().isEmpty());
  EXPECT_EQ(editor.splitToggleLabel(), s("Alle"));
  editor.toggleAll();
  EXPECT_EQ(editor.split().size(), 3);
  editor.toggleSplit(s("custom::carla"));
  EXPECT_EQ(editor.splitToggleLabel(), s("Alle"));
  editor.choosePayer(s("custom::carla"));
  EXPECT_EQ(editor.payer(), s("custom::carla"));
  EXPECT_TRUE(editor.persons()->rowAt(2).value(s("guest")).toBool());

  // Editing keeps the expense's own currency and writes its amount back.
  access->expenses[1].currency = s("CHF");
  // The expense now has a negative amount and another currency, both of which an edit has to carry
  // through unharmed.
  access->expenses[1].amountCents = -500;
  screen->reload();
  // The editor reads its values from the screen, so starting it before the reload has arrived
  // would prefill the old amount. value(1) gives an empty expense and not a crash while the list
  // is short.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shownExpenses().value(1).amountCents == -500; }, 5000));
  editor.start(screen.get(), s("e1"));
  EXPECT_TRUE(editor.editing());
  EXPECT_EQ(editor.title(), s("Ausgabe bearbeiten"));
  EXPECT_EQ(editor.amountText(), s("-5,00"));
  // A former member in the split: only the counts decide.
  editor.toggleSplit(s("custom::carla"));
  editor.toggleSplit(s("@gone:x"));
  // Anna, Bernd, Carla and the former member make four, against three known persons. Four is not
  // three, so the label still offers "Alle".
  EXPECT_EQ(editor.split().size(), 4);
  EXPECT_EQ(editor.splitToggleLabel(), s("Alle"));
  // Without Bernd the split has three entries again, as many as there are persons, and the label
  // changes although one of the three is a former member and Bernd is missing.
  editor.toggleSplit(s("@bernd:x"));
  EXPECT_EQ(editor.splitToggleLabel(), s("Abbrechen"));
  editor.setAmountText(s("12,34"));
  editor.setDescription(s("Fähre"));
  EXPECT_TRUE(runTask(editor.runSave(), 5000));
  EXPECT_EQ(access->expenses[1].amountCents, 1234);
  EXPECT_EQ(access->expenses[1].currency, s("CHF"));
  EXPECT_EQ(access->expenses[1].title, s("Fähre"));
}

TEST_F(GroupCashScreenTest, TheEditorRefusesIncompleteInputAndKeepsItOnAFailure) {
  // Cleared before the screen opens, as if the account's own id were not known.
  ownId.clear();
  const auto screen = openScreen();
  ASSERT_TRUE(runTask(screen->runEditorStart(QString()), 5000));
  GroupCashExpenseEditorController editor;
  editor.start(screen.get(), QString());
  // An unknown own id starts as an empty payer, which counts.
  EXPECT_TRUE(editor.hasPayer());
  EXPECT_EQ(editor.payer(), QString());
  // Compared after all refusals, to show that none of them reached the store.
  const qsizetype before = access->expenses.size();
  struct Case {
    const char* description;
    const char* amount;
  };
  for (const Case& c : {Case{"", "5"}, Case{"  ", "5"}, Case{"Eis", "0"}, Case{"Eis", "0,004"}, Case{"Eis", "-0,004"},
                        Case{"Eis", "x"}}) {
    editor.setDescription(s(c.description));
    editor.setAmountText(s(c.amount));
    EXPECT_FALSE(runTask(editor.runSave(), 5000)) << c.description << " / " << c.amount;
  }
  editor.setDescription(s("Eis"));
  editor.setAmountText(s("4,50"));
  // The split starts full, so this call empties it, and the one after the refused save fills it
  // again.
  editor.toggleAll();
  EXPECT_FALSE(runTask(editor.runSave(), 5000)) << "an empty split";
  editor.toggleAll();
  EXPECT_EQ(access->expenses.size(), before);
  access->failWrites = true;
  EXPECT_FALSE(runTask(editor.runSave(), 5000));
  // A failure has to end the saving state and keep what was typed. The same call then succeeds
  // below without anything being entered again.
  EXPECT_FALSE(editor.saving());
  EXPECT_EQ(editor.amountText(), s("4,50"));
  access->failWrites = false;
  EXPECT_TRUE(runTask(editor.runSave(), 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shownExpenses().first().title == s("Eis"); }, 5000));
  EXPECT_EQ(screen->shownExpenses().first().amountCents, 450);
}

TEST_F(GroupCashScreenTest, AGuestFromTheEditorJoinsTheSplitAfterTheFrameEvenWithATwinName) {
  const auto screen = openScreen();
  ASSERT_TRUE(runTask(screen->runEditorStart(QString()), 5000));
  GroupCashExpenseEditorController editor;
  editor.start(screen.get(), QString());
  // The first Carla is taken out so that the split shows which of the two namesakes was added: the
  // new one has to come in by her id, not by her name.
  editor.toggleSplit(s("custom::carla"));
  EXPECT_TRUE(runTask(editor.runAddGuest(s("Carla")), 5000));
  // The guest is written at once, but the editor's rows and split follow later and have to be
  // waited for. Four rows are two members and two guests.
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.persons()->rowCountValue() == 4; }, 5000));
  EXPECT_EQ(access->box->customMembers.size(), 2) << "written at once";
  EXPECT_EQ(editor.split(), (QStringList{s("@anna:x"), s("@bernd:x"), s("custom::g1")}));
  EXPECT_EQ(editor.payer(), s("@anna:x"));
  access->failWrites = true;
  EXPECT_FALSE(runTask(editor.runAddGuest(s("Dora")), 5000));
  EXPECT_TRUE(ui::SnackBarHost::instance().text().contains(s("Schreiben abgelehnt")));
  EXPECT_EQ(editor.persons()->rowCountValue(), 4);
}

TEST_F(GroupCashScreenTest, ALoadOvertakenByANewerOneLeavesTheNewerBoxAndExpenses) {
  // The chat's box screen gets its keys one after the other: a first load over another access
  // still waits for the members when the load over the chat's store has finished.
  diz::testing::CoroutineGate gate;
  // Gate and counter are captured by reference and declared before the screen, so they are
  // destroyed after it and outlive its loads.
  int calls = 0;
  GroupCashServices held = services();
  held.loadMembers = [&gate, &calls, this](QString) -> QCoro::Task<QList<backend::DizUser>> {
    // The first load alone stops at the gate; the second passes and overtakes it.
    if (++calls == 1) co_await gate.wait();
    co_return QList<backend::DizUser>(members);
  };
  auto screen = std::make_unique<GroupCashScreenController>();
  screen->setServices(std::move(held));
  screen->setBoxId(s("b1"));
  // An access without a box: its load would bring an empty title and no rows, which makes it
  // visible if the late result were taken over.
  screen->setAccess(std::make_shared<MemoryAccess>());
  // Without this check the first load might not have reached the members yet, and the two loads
  // would not overlap as intended.
  ASSERT_TRUE(gate.isWaiting());
  screen->setAccess(access);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }, 5000));
  EXPECT_EQ(screen->title(), s("Mallorca"));
  // The held load now runs on with its outdated access. It has to notice that a newer one has
  // started and drop its result.
  gate.open();
  EXPECT_EQ(screen->title(), s("Mallorca")) << "the earlier load's empty answer came too late";
  EXPECT_EQ(screen->expenses()->rowCountValue(), 2);
  EXPECT_EQ(column(screen->balances(), "name"), (QStringList{s("bernd"), s("Anna"), s("Carla")}));
}

TEST_F(GroupCashScreenTest, AReloadChangesOnlyTheRowsThatDiffer) {
  const auto screen = openScreen();
  access->expenses.prepend(expenseOf("e3", "@anna:x", 300, {s("@anna:x")}, 3));
  screen->reload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->expenses()->rowCountValue() == 3; }, 5000));
  // The first number counts the inserted rows. With zeros for the rest, the rows of e2 and e1 were
  // left alone, so a view keeps their delegates.
  EXPECT_EQ(screen->expenses()->lastChanges(), (KeyedRowModel::Changes{1, 0, 0, 0}));
}

TEST(GroupCashBoxEditor, AFailedSectionLoadFallsBackToTheCachedSectionsAndSaysWhy) {
  const Language german(ui::AppLanguage::german);
  GroupCashBoxEditorController form;
  SpacePlacesSources sources;
  sources.space = [](const QString&) { return std::optional<backend::DizRoom>(backend::DizRoom{}); };
  sources.channels = [](const QString&) {
    backend::DizRoom channel;
    channel.roomId = s("!urlaub:x");
    channel.name = s("Urlaub");
    return QList<backend::DizRoom>{channel};
  };
  // The co_return after the throw is not reached, but it makes the lambda a coroutine. The
  // exception thus ends up in the task, as it would from a real load, and not in the call that
  // creates it.
  sources.loadSections = [](QString) -> QCoro::Task<QList<rooms::SpaceSection>> {
    throw backend::UserMessageError(QStringLiteral("Bereiche nicht ladbar"));
    co_return QList<rooms::SpaceSection>{};
  };
  sources.cachedSections = [](const QString&) {
    rooms::SpaceSection section;
    section.id = s("sec1");
    section.name = s("Reisen");
    return QList<rooms::SpaceSection>{section};
  };
  // The failed load of the sections must not take the channels with it: both lists are filled
  // afterwards, the sections from the cache.
  runTask(form.loadPlaces(sources), 5000);
  EXPECT_FALSE(form.loading()) << "the form does not stay loading";
  EXPECT_TRUE(ui::SnackBarHost::instance().text().contains(s("Bereiche nicht ladbar")));
  EXPECT_EQ(form.targets()->rowAt(0).value(s("name")).toString(), s("Urlaub"));
  form.setTargetType(s("section"));
  EXPECT_EQ(form.targets()->rowAt(0).value(s("key")).toString(), s("sec1"));
  form.setTargetId(s("sec1"));
  form.setName(s(" Wochenende "));
  // An unknown code is ignored and the former choice stays, so the form cannot submit a currency
  // it does not offer.
  form.setCurrency(s("XYZ"));
  EXPECT_EQ(form.currency(), s("EUR")) << "only the eight codes";
  form.setCurrency(s("DKK"));
  // The submitted name is trimmed, and the four keys are what the caller of the form gets to work
  // with.
  EXPECT_EQ(form.submit(), (QVariantMap{{s("name"), s("Wochenende")},
                                        {s("targetType"), s("section")},
                                        {s("targetId"), s("sec1")},
                                        {s("currency"), s("DKK")}}));
  EXPECT_EQ(form.currencies(),
            (QStringList{s("EUR"), s("USD"), s("GBP"), s("CHF"), s("JPY"), s("SEK"), s("NOK"), s("DKK")}));
  // An unknown space keeps the form loading.
  GroupCashBoxEditorController unknown;
  // The other sources stay as they are, so the missing space alone decides. The task itself ends;
  // what remains is the loading flag.
  sources.space = [](const QString&) { return std::optional<backend::DizRoom>(); };
  runTask(unknown.loadPlaces(sources), 5000);
  EXPECT_TRUE(unknown.loading());
}

}  // namespace
}  // namespace diz::plugins::group_cash::screens_test
