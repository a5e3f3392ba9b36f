// What sending uses without a server: upload progress and the file message content.
#include "net/json.h"
#include "timeline/file_message.h"
#include "timeline/upload_tracker.h"

#include <gtest/gtest.h>

namespace diz::native {
namespace {

// Takes the upload tracker through its states and builds file message content, all in memory. An
// upload has to be started before updates count; from then on its progress only rises, finish sets
// it to the full size and fail drops it at once. The tuning's progressKeep decides how long a
// finished upload can still be asked for.
TEST(UploadTrackerTest, ProgressWhileKnownAndForAWhileAfterTheEnd) {
  TimelineTuning tuning;
  UploadTracker tracker(tuning);
  EXPECT_FALSE(tracker.progress("u1").has_value());
  tracker.update("u1", 5, 10);  // not started: ignored
  EXPECT_FALSE(tracker.progress("u1").has_value());
  tracker.start("u1", 100);
  EXPECT_EQ(tracker.progress("u1"), (UploadProgress{0, 100}));
  tracker.update("u1", 40, 100);
  tracker.update("u1", 30, 100);  // never backwards
  EXPECT_EQ(tracker.progress("u1"), (UploadProgress{40, 100}));
  tracker.finish("u1");
  EXPECT_EQ(tracker.progress("u1"), (UploadProgress{100, 100}));
  tracker.start("u2", 10);
  tracker.fail("u2");
  EXPECT_FALSE(tracker.progress("u2").has_value());
}

TEST(UploadTrackerTest, FinishedUploadsAreForgottenAfterTheKeepTime) {
  TimelineTuning tuning;
  // With nothing to wait for, the entry is gone at the first look after finish, and the test needs
  // no sleep. A running upload is not affected, as the check before finish shows.
  tuning.progressKeep = std::chrono::milliseconds(0);
  UploadTracker tracker(tuning);
  tracker.start("u1", 10);
  EXPECT_TRUE(tracker.progress("u1").has_value());
  tracker.finish("u1");
  EXPECT_FALSE(tracker.progress("u1").has_value());
}

TEST(FileMessageTest, ContentWithInfoThumbnailAndMergedExtra) {
  FileMessageInput in;
  in.fileName = "foto.png";
  in.mimeType = "image/png";
  in.msgtype = "m.image";
  in.size = 2048;
  in.width = 640;
  in.height = 0;  // below 1: left out
  in.url = "mxc://fake.test/abc";
  in.thumbnail = FileMessageInput::Thumbnail{"mxc://fake.test/thumb", "image/jpeg", 300, 320, 240};
  // Info is merged key by key, so blurhash joins the computed entries instead of replacing them.
  // The body overrides the file name but keeps its place in the order, and the unknown key goes to
  // the end.
  const Json extra = Json::parse(R"({"info":{"blurhash":"LKO2"},"com.diz.tag":"x","body":"Urlaub"})");
  EXPECT_EQ(FileMessage::content(in, extra).dump(),
            R"({"msgtype":"m.image","body":"Urlaub","url":"mxc://fake.test/abc","info":{"mimetype":"image/png",)"
            R"("size":2048,"w":640,"thumbnail_url":"mxc://fake.test/thumb","thumbnail_info":{"mimetype":"image/jpeg",)"
            R"("size":300,"w":320,"h":240},"blurhash":"LKO2"},"com.diz.tag":"x"})");
}

// Fields that were not set leave no key behind, so info holds just type, size and duration.
// Without a body in the extra content the file name serves as the body.
TEST(FileMessageTest, AudioWithDurationAndNoExtra) {
  FileMessageInput in;
  in.fileName = "memo.ogg";
  in.mimeType = "audio/ogg";
  in.msgtype = "m.audio";
  in.size = 7;
  in.durationMs = 1500;
  in.url = "mxc://fake.test/m";
  EXPECT_EQ(FileMessage::content(in, Json::object()).dump(),
            R"({"msgtype":"m.audio","body":"memo.ogg","url":"mxc://fake.test/m","info":{"mimetype":"audio/ogg",)"
            R"("size":7,"duration":1500}})");
}

}  // namespace
}  // namespace diz::native
