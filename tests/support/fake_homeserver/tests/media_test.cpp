// Media upload and download.
#include "homeserver_fixture.h"

namespace diz::testing {
namespace {

using MediaTest = HomeserverTest;

TEST_F(MediaTest, UploadedBytesComeBackWithTheirContentType) {
  auto alice = signUp("alice");
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  bytes.append(std::string(1, '\0')).append("Bildinhalt");
  const TestResponse uploaded =
      alice->raw("POST", "/_matrix/media/v3/upload?filename=bild%20eins.png", bytes, "image/png");
  ASSERT_EQ(uploaded.status, 200) << uploaded.body;
  const std::string uri = uploaded.json["content_uri"];
  ASSERT_EQ(uri.rfind("mxc://fake.test/", 0), 0u) << uri;
  const std::string serverAndId = uri.substr(6);

  for (const std::string& path :
       {"/_matrix/client/v1/media/download/" + serverAndId, "/_matrix/media/v3/download/" + serverAndId,
        "/_matrix/client/v1/media/download/" + serverAndId + "/anders.png"}) {
    const TestResponse download = alice->get(path);
    ASSERT_EQ(download.status, 200) << path;
    EXPECT_EQ(download.body, bytes) << path;
    EXPECT_EQ(download.contentType, "image/png") << path;
    EXPECT_NE(download.header("Content-Disposition").find("bild eins.png"), std::string::npos);
  }

  TestClient anonymous(server);
  EXPECT_EQ(anonymous.get("/_matrix/client/v1/media/download/" + serverAndId).errcode(), "M_MISSING_TOKEN");
  EXPECT_EQ(anonymous.get("/_matrix/media/v3/download/" + serverAndId).status, 200);
  EXPECT_EQ(anonymous.raw("POST", "/_matrix/media/v3/upload", "x", "text/plain").errcode(), "M_MISSING_TOKEN");
}

TEST_F(MediaTest, UnknownMediaIsNotFound) {
  auto alice = signUp("alice");
  for (const char* path : {"/_matrix/client/v1/media/download/fake.test/doesnotexist",
                           "/_matrix/client/v1/media/download/other.test/doesnotexist"}) {
    const TestResponse answer = alice->get(path);
    EXPECT_EQ(answer.status, 404) << path;
    EXPECT_EQ(answer.errcode(), "M_NOT_FOUND") << path;
  }
  const TestResponse empty = alice->raw("POST", "/_matrix/media/v3/upload", "", "");
  ASSERT_EQ(empty.status, 200);
  const std::string serverAndId = empty.json["content_uri"].get<std::string>().substr(6);
  const TestResponse download = alice->get("/_matrix/media/v3/download/" + serverAndId);
  EXPECT_EQ(download.body, "");
  EXPECT_EQ(download.contentType, "application/octet-stream");
}

}  // namespace
}  // namespace diz::testing
