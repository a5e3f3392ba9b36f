// Picking a picture through played steps: what comes back, which file is written, and that
// nothing comes (and nothing is written) when the user gives up or the screen went.

#include "people/avatar/pick_and_crop_avatar.h"
#include "people/avatar/avatar_image.h"
#include "people/avatar/avatar_picker.h"
#include "run_task.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace diz::avatar {
namespace {

using testing::runTask;

// Runs the picking flow with played steps in place of the dialog and the crop screen: a file is
// chosen, read and scaled down, cropped, and a copy is written. The first tests run the flow
// itself to its end and look at its result, the calls counted and the files left. The later ones
// run it through AvatarPicker, which turns the result into its picked or cancelled signal and is
// busy meanwhile.
const QByteArray kPngBytes("\x89PNG\r\n\x1a\ncropped", 15);
// The type is judged by the first bytes, so plain text may follow them. The lengths count by hand:
// 4 + 4 here, 8 + 7 above.
const QByteArray kJpegBytes("\xFF\xD8\xFF\xE0jpeg", 8);

// The steps with a chosen file, a played crop and a folder of the test's own; each counts its
// calls.
class PlayedSteps {
 public:
  PlayedSteps() {
    // Larger than the limit for picked pictures, so the scaling shows in the size the crop step
    // gets.
    QImage image(2048, 1024, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    m_picture = m_dir.filePath(QStringLiteral("picture.png"));
    image.save(m_picture);
    chosen = m_picture;
  }

  // The lambdas keep a pointer to this object, which must outlive the flow. They read its fields
  // when they run, so a test can still change them after this call.
  AvatarPickSteps steps() {
    AvatarPickSteps steps;
    steps.chooseFile = [this]() -> QCoro::Task<std::optional<QString>> {
      ++chooseCalls;
      // Copies the answer out of the member, which stays set for a further call.
      co_return std::as_const(chosen);
    };
    steps.crop = [this](QImage image) -> QCoro::Task<std::optional<QByteArray>> {
      ++cropCalls;
      cropped = image.size();
      // Runs while the crop step is open and before it answers, the place for a test to make the
      // screen or the picker go.
      if (onCrop) onCrop();
      co_return std::as_const(cropAnswer);
    };
    steps.screenShown = [this] { return shown; };
    steps.temporaryFolder = [this] { return folder; };
    steps.nowMs = [] { return qint64(1765432100000); };
    return steps;
  }
  // The name pattern leaves out picture.png, which lies in the same folder.
  QStringList written() const { return QDir(m_dir.path()).entryList({QStringLiteral("avatar_crop_*")}, QDir::Files); }

  // Declared before folder, whose initial value is taken from it.
  QTemporaryDir m_dir;
  QString m_picture;
  std::optional<QString> chosen;
  std::optional<QByteArray> cropAnswer = kPngBytes;
  // Empty unless a test sets it.
  std::function<void()> onCrop;
  bool shown = true;
  QString folder = m_dir.path();
  int chooseCalls = 0;
  int cropCalls = 0;
  QSize cropped;
};

TEST(PickAndCropAvatar, TheCroppedPictureComesWithItsTypeAndItsCopy) {
  const struct {
    QByteArray bytes;
    const char* type;
    const char* name;
  } cases[] = {
      {kPngBytes, "image/png", "avatar_crop_1765432100000.png"},
      {kJpegBytes, "image/jpeg", "avatar_crop_1765432100000.jpg"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so a copy from the case before cannot be mistaken for this
    // one's.
    PlayedSteps played;
    played.cropAnswer = c.bytes;
    const std::optional<PickedImage> picked = runTask(pickAndCropAvatar(played.steps()));
    ASSERT_TRUE(picked) << c.name;
    EXPECT_EQ(picked->bytes, c.bytes);
    EXPECT_EQ(picked->mimeType, QString::fromLatin1(c.type));
    EXPECT_EQ(picked->path, played.folder + QLatin1Char('/') + QString::fromLatin1(c.name));
    QFile copy(picked->path);
    // Opened to compare the content: the copy has to hold the same bytes as the answer.
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << c.name;
    EXPECT_EQ(copy.readAll(), c.bytes);
    // The crop screen got the picture scaled down.
    EXPECT_EQ(played.cropped, QSize(1024, 512));
  }
}

TEST(PickAndCropAvatar, AFailingTemporaryFolderStillGivesThePicture) {
  PlayedSteps played;
  // A folder that does not exist, so the copy cannot be written. The path then comes back empty,
  // while picture and type are kept.
  played.folder = played.m_dir.filePath(QStringLiteral("not/there"));
  const std::optional<PickedImage> picked = runTask(pickAndCropAvatar(played.steps()));
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->bytes, kPngBytes);
  EXPECT_EQ(picked->mimeType, kPngType);
  EXPECT_EQ(picked->path, QString());
}

// The count of crop calls tells how far the flow got: 0 when it ended before the crop step, 1 when
// it ended during or after it.
TEST(PickAndCropAvatar, GivingUpOrLosingTheScreenGivesNoneAndWritesNothing) {
  const struct {
    const char* what;
    std::function<void(PlayedSteps&)> arrange;
    int cropCalls;
  } cases[] = {
      {"nothing chosen in the dialog", [](PlayedSteps& p) { p.chosen.reset(); }, 0},
      {"an empty choice", [](PlayedSteps& p) { p.chosen = QString(); }, 0},
      {"the crop screen left", [](PlayedSteps& p) { p.cropAnswer.reset(); }, 1},
      {"the screen went while the dialog was open", [](PlayedSteps& p) { p.shown = false; }, 0},
      {"the screen went while the crop screen was open", [](PlayedSteps& p) { p.onCrop = [&p] { p.shown = false; }; },
       1},
      {"a file that is no picture",
       [](PlayedSteps& p) {
         // Overwrites the chosen file, so the choice succeeds and the reading fails.
         QFile file(p.m_picture);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write("plain text");
       },
       0},
  };
  for (const auto& c : cases) {
    PlayedSteps played;
    c.arrange(played);
    const std::optional<PickedImage> picked = runTask(pickAndCropAvatar(played.steps()));
    EXPECT_FALSE(picked) << c.what;
    // Exactly one choice in each case: giving up does not open the dialog again.
    EXPECT_EQ(played.chooseCalls, 1) << c.what;
    EXPECT_EQ(played.cropCalls, c.cropCalls) << c.what;
    EXPECT_TRUE(played.written().isEmpty()) << c.what;
  }
}

// The picker declared by a screen, with the steps played.
class AvatarPickerFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The source is static and captures this fixture, so TearDown has to clear it.
    AvatarPicker::setStepsSource([this](AvatarPicker&) { return played.steps(); });
  }
  void TearDown() override { AvatarPicker::setStepsSource({}); }

  PlayedSteps played;
};

TEST_F(AvatarPickerFlow, PickedBringsThePictureAndBusyEndsFirst) {
  AvatarPicker picker;
  QSignalSpy picks(&picker, &AvatarPicker::picked);
  QSignalSpy cancels(&picker, &AvatarPicker::cancelled);
  // Starts as true, so the check below fails if the slot does not run.
  bool busyAtPick = true;
  // Notes the state at the moment of the signal, when a screen's handler runs.
  QObject::connect(&picker, &AvatarPicker::picked, &picker, [&] { busyAtPick = picker.busy(); });
  picker.pick();
  // The played steps answer at once, yet the outcome arrives later through the event loop.
  EXPECT_TRUE(picker.busy());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !picks.isEmpty(); }));
  EXPECT_FALSE(busyAtPick);
  EXPECT_EQ(picks.first().at(0).toByteArray(), kPngBytes);
  EXPECT_EQ(picks.first().at(1).toString(), kPngType);
  EXPECT_EQ(picks.first().at(2).toString(), played.folder + QStringLiteral("/avatar_crop_1765432100000.png"));
  EXPECT_TRUE(cancels.isEmpty());
}

TEST_F(AvatarPickerFlow, ALeftCropScreenIsCancelledAndAPickMeanwhileIsIgnored) {
  // The crop screen stays open until the test leaves it.
  PendingValue<QByteArray> cropScreen;
  // Takes the place of the source from SetUp and changes just the crop step.
  AvatarPicker::setStepsSource([&](AvatarPicker&) {
    AvatarPickSteps steps = played.steps();
    steps.crop = [&](QImage) -> QCoro::Task<std::optional<QByteArray>> {
      ++played.cropCalls;
      // Suspends the flow until the test gives the answer.
      co_return co_await cropScreen.wait();
    };
    return steps;
  });
  AvatarPicker picker;
  QSignalSpy cancels(&picker, &AvatarPicker::cancelled);
  picker.pick();
  // Makes sure the first pick has reached the crop step before the second one is tried.
  ASSERT_TRUE(QTest::qWaitFor([&] { return cropScreen.waiting(); }));
  picker.pick();
  // Still one: the second pick did not open another dialog.
  EXPECT_EQ(played.chooseCalls, 1);
  EXPECT_TRUE(picker.busy());
  // An empty answer means the crop screen was left. The flow goes on inside this call, so the
  // signal can be checked without waiting.
  cropScreen.answer(std::nullopt);
  ASSERT_EQ(cancels.size(), 1);
  EXPECT_FALSE(picker.busy());
  EXPECT_TRUE(played.written().isEmpty());
}

TEST_F(AvatarPickerFlow, APickerThatGoesDuringTheCropSignalsNothingAndWritesNothing) {
  // Held by pointer, because the crop step destroys it in the middle of its own flow.
  auto picker = std::make_unique<AvatarPicker>();
  bool signalled = false;
  QObject::connect(picker.get(), &AvatarPicker::picked, [&] { signalled = true; });
  QObject::connect(picker.get(), &AvatarPicker::cancelled, [&] { signalled = true; });
  // The screen closes while the crop screen is open.
  played.onCrop = [&] { picker.reset(); };
  picker->pick();
  // The picker goes inside the crop step, so a null pointer here shows that the step was reached.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !picker; }));
  EXPECT_EQ(played.cropCalls, 1);
  EXPECT_FALSE(signalled);
  // The crop step still answered with a picture, but with the picker gone no copy of it is made.
  EXPECT_TRUE(played.written().isEmpty());
}

}  // namespace
}  // namespace diz::avatar
