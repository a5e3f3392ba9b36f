// The voice recorder's encoding: generated PCM through the real recorder gives an Ogg Opus file
// that libopusfile decodes to the recorded length; without an input it refuses.

#include "chat/composer/audio_recorder.h"
#include "chat/composer/voice_recorder.h"

#include "run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <opusfile.h>

#include <cmath>

namespace diz::chat {
namespace {

using diz::testing::runTask;

// A tone handed out in chunks of 20 ms, after start, from the event loop.
class GeneratedTone : public PcmInput {
 public:
  // Multiplied in 64 bits before the division, so no fraction is lost early: 16000 Hz for 1500 ms
  // gives 24000 frames. A frame is one sample for each channel.
  GeneratedTone(int sampleRate, int channels, int milliseconds)
      : m_rate(sampleRate), m_channels(channels), m_frames(qint64(sampleRate) * milliseconds / 1000) {}

  int sampleRate() const override { return m_rate; }
  int channelCount() const override { return m_channels; }
  // The first chunk is queued, so start() returns before any samples are emitted. With this object
  // as the context, Qt drops a queued call if the tone is destroyed first.
  bool start() override {
    QMetaObject::invokeMethod(
        this, [this] { next(); }, Qt::QueuedConnection);
    return true;
  }
  // Sets a flag only; a call of next() that is already queued sees it and ends the chain.
  void stop() override { m_stopped = true; }
  bool allHandedOut() const { return m_sent >= m_frames; }

 private:
  void next() {
    if (m_stopped || allHandedOut()) return;
    // A fiftieth of a second: 882 frames at 44100 Hz, so one second takes 50 chunks. The minimum
    // cuts the last chunk to what is left.
    const qint64 chunk = std::min<qint64>(m_rate / 50, m_frames - m_sent);
    // May stay uninitialised because the loop writes each sample. For 882 stereo frames it is 882
    // * 2 * 2 = 3528 bytes.
    QByteArray bytes(qsizetype(chunk * m_channels) * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(bytes.data());
    for (qint64 i = 0; i < chunk; ++i) {
      // Time runs from the start of the tone, not of the chunk, so the sine goes on without a jump
      // where two chunks meet.
      const double t = double(m_sent + i) / m_rate;
      const auto value = qint16(std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * t)));
      // Interleaved: the samples of one frame lie side by side, here with the same value in each
      // channel.
      for (int c = 0; c < m_channels; ++c) out[i * m_channels + c] = value;
    }
    m_sent += chunk;
    emit samples(bytes);
    // Queued again instead of looping, so stop() and the waiting test get their turn between two
    // chunks.
    QMetaObject::invokeMethod(
        this, [this] { next(); }, Qt::QueuedConnection);
  }

  int m_rate;
  int m_channels;
  qint64 m_frames;
  qint64 m_sent = 0;
  bool m_stopped = false;
};

// Decoded samples per channel at 48 kHz, or -1 when the file is no Ogg Opus stream.
qint64 decodedLength(const QString& path) {
  int error = 0;
  OggOpusFile* file = op_open_file(QFile::encodeName(path).constData(), &error);
  if (!file) return -1;
  qint64 total = 0;
  // Room for 120 ms of stereo at 48 kHz, the longest Opus packet: 5760 samples per channel.
  std::vector<opus_int16> buffer(5760 * 2);
  for (;;) {
    // Returns samples per channel, whatever the channel count; 0 is the end of the stream, a
    // negative value an error.
    const int read = op_read(file, buffer.data(), int(buffer.size()), nullptr);
    if (read < 0) {
      // A stream that breaks off with an error counts as no length at all, so a partly decoded
      // file cannot pass for a short one.
      total = -1;
      break;
    }
    if (read == 0) break;
    total += read;
  }
  op_free(file);
  return total;
}

// Opus decodes at 48 kHz whatever the input's rate, so the expected length depends on the duration
// alone: 1500 ms gives 72000 samples, 700 ms 33600 and 1000 ms 48000. The three cases vary rate
// and channel count, and two samples of rounding are allowed.
TEST(AudioRecorder, GeneratedPcmBecomesOggOpusOfItsLength) {
  struct Case {
    int rate;
    int channels;
    int milliseconds;
  };
  for (const Case& c : {Case{16000, 2, 1500}, Case{48000, 1, 700}, Case{44100, 2, 1000}}) {
    QTemporaryDir folder;
    GeneratedTone* tone = nullptr;
    // The recorder owns the input; tone is a plain pointer to the one made last, used here only
    // before the recording is stopped.
    OpusAudioRecorder recorder([&]() -> std::unique_ptr<PcmInput> {
      auto made = std::make_unique<GeneratedTone>(c.rate, c.channels, c.milliseconds);
      tone = made.get();
      return made;
    });
    EXPECT_TRUE(runTask(recorder.mayRecord()));
    const QString path = folder.filePath(QStringLiteral("voice.ogg"));
    runTask(recorder.start(path));
    ASSERT_NE(tone, nullptr);
    // Stopping earlier would cut the tone short, and the length checked below would not be
    // reached.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tone->allHandedOut(); }, 10000));
    const std::optional<QString> written = runTask(recorder.stop());
    ASSERT_EQ(written, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The four bytes each Ogg page begins with.
    EXPECT_EQ(file.read(4), QByteArray("OggS"));
    EXPECT_NEAR(double(decodedLength(path)), 48.0 * c.milliseconds, 2.0) << c.rate << " Hz";
  }
}

TEST(AudioRecorder, CancelRemovesTheFile) {
  QTemporaryDir folder;
  OpusAudioRecorder recorder([] { return std::make_unique<GeneratedTone>(16000, 2, 200); });
  const QString path = folder.filePath(QStringLiteral("voice.ogg"));
  runTask(recorder.start(path));
  runTask(recorder.cancel());
  EXPECT_FALSE(QFile::exists(path));
  // After the cancel there is no recording left, so stop() yields no path.
  EXPECT_FALSE(runTask(recorder.stop()));
}

// The app's recordings lie in this run's own folder, which no other user can enter, each file
// readable by the user alone; a service without a folder records nothing.
TEST(AudioRecorder, RecordingsGoIntoThisRunsOwnFolderReadableByTheUserAlone) {
  const QString folder = VoiceRecorderService::privateFolder();
  ASSERT_FALSE(folder.isEmpty());
  // Compared as canonical paths, so a temporary directory reached through a symbolic link does not
  // pass for a different folder.
  EXPECT_NE(QDir(folder).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
  // Qt reports the current user's rights next to the owner's. The User bits are masked out, and
  // what remains must be exactly the owner's three, with nothing for group or others.
  EXPECT_EQ(QFileInfo(folder).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  GeneratedTone* tone = nullptr;
  auto recorder = std::make_shared<OpusAudioRecorder>([&tone]() -> std::unique_ptr<PcmInput> {
    auto made = std::make_unique<GeneratedTone>(16000, 1, 200);
    tone = made.get();
    return made;
  });
  // The fixed clock value makes the file name predictable: 42 gives voice_42.ogg.
  VoiceRecorderService service(recorder, folder, [] { return qint64(42); });
  ASSERT_TRUE(runTask(service.start()));
  EXPECT_EQ(service.recordingPath(), QDir(folder).filePath(QStringLiteral("voice_42.ogg")));
  ASSERT_NE(tone, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tone->allHandedOut(); }, 10000));
  const std::optional<QString> written = runTask(service.stop());
  ASSERT_TRUE(written);
  EXPECT_EQ(QFileInfo(*written).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // This folder is the run's own and not a QTemporaryDir of the test, so the file has to be
  // removed by hand.
  QFile::remove(*written);

  VoiceRecorderService nowhere(recorder, QString());
  EXPECT_FALSE(runTask(nowhere.start()));
}

TEST(AudioRecorder, WithoutInputItRefuses) {
  QTemporaryDir folder;
  // A factory that returns null stands for a machine without an audio input.
  auto recorder = std::make_shared<OpusAudioRecorder>([] { return std::unique_ptr<PcmInput>(); });
  EXPECT_FALSE(runTask(recorder->mayRecord()));
  VoiceRecorderService service(recorder, folder.path());
  EXPECT_FALSE(runTask(service.start()));
  // A refused start must not leave a path behind that looks like a running recording.
  EXPECT_FALSE(service.recordingPath());
}

}  // namespace
}  // namespace diz::chat
