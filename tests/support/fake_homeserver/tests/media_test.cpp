// Media upload and download.
#include "homeserver_fixture.h"

namespace diz::testing {
namespace {

using MediaTest = HomeserverTest;

TEST_F(MediaTest, UploadedBytesComeBackWithTheirContentType) {
  auto alice = signUp("alice");
  // The length is given because the text is binary; 8 counts the bytes without the closing null.
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  // A null byte in the middle shows that nothing treats the body as a C string. It is built by
  // count, since appending the literal "\0" would add nothing. The body is 8 + 1 + 10 = 19 bytes.
  bytes.append(std::string(1, '\0')).append("Bildinhalt");
  const TestResponse uploaded =
      alice->raw("POST", "/_matrix/media/v3/upload?filename=bild%20eins.png", bytes, "image/png");
  ASSERT_EQ(uploaded.status, 200) << uploaded.body;
  const std::string uri = uploaded.json["content_uri"];
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  ASSERT_EQ(uri.rfind("mxc://fake.test/", 0), 0u) << uri;
  const std::string serverAndId = uri.substr(6);

  // The last path asks for another file name, yet the header must still carry the name given at
  // upload, with %20 decoded to a space.
  for (const std::string& path :
       {"/_matrix/client/v1/media/download/" + serverAndId, "/_matrix/media/v3/download/" + serverAndId,
        "/_matrix/client/v1/media/download/" + serverAndId + "/anders.png"}) {
    const TestResponse download = alice->get(path);
    ASSERT_EQ(download.status, 200) << path;
    EXPECT_EQ(download.body, bytes) << path;
    EXPECT_EQ(download.contentType, "image/png") << path;
    EXPECT_NE(download.header("Content-Disposition").find("bild eins.png"), std::string::npos);
  }

  // A client that never signed in: the client/v1 download demands a token, the older media/v3
  // download does not, and uploading does.
  TestClient anonymous(server);
  EXPECT_EQ(anonymous.get("/_matrix/client/v1/media/download/" + serverAndId).errcode(), "M_MISSING_TOKEN");
  EXPECT_EQ(anonymous.get("/_matrix/media/v3/download/" + serverAndId).status, 200);
  EXPECT_EQ(anonymous.raw("POST", "/_matrix/media/v3/upload", "x", "text/plain").errcode(), "M_MISSING_TOKEN");
}

TEST_F(MediaTest, UnknownMediaIsNotFound) {
  auto alice = signUp("alice");
  // An id under another server's name is answered like an unknown local one.
  for (const char* path : {"/_matrix/client/v1/media/download/fake.test/doesnotexist",
                           "/_matrix/client/v1/media/download/other.test/doesnotexist"}) {
    const TestResponse answer = alice->get(path);
    EXPECT_EQ(answer.status, 404) << path;
    EXPECT_EQ(answer.errcode(), "M_NOT_FOUND") << path;
  }
  // An empty body is a valid upload. With no content type given, the download falls back to
  // application/octet-stream.
  const TestResponse empty = alice->raw("POST", "/_matrix/media/v3/upload", "", "");
  ASSERT_EQ(empty.status, 200);
  const std::string serverAndId = empty.json["content_uri"].get<std::string>().substr(6);
  const TestResponse download = alice->get("/_matrix/media/v3/download/" + serverAndId);
  EXPECT_EQ(download.body, "");
  EXPECT_EQ(download.contentType, "application/octet-stream");
}

TEST_F(MediaTest, ThumbnailsAreImagesOfARequestedSize) {
  auto alice = signUp("alice");
  // Eight leading bytes plus the four of "Bild" make 12.
  const std::string image("\x89PNG\r\n\x1a\nBild", 12);
  const std::string imageId = alice->raw("POST", "/_matrix/media/v3/upload", image, "image/png")
                                  .json["content_uri"]
                                  .get<std::string>()
                                  .substr(6);
  const std::string textId = alice->raw("POST", "/_matrix/media/v3/upload", "Text", "text/plain")
                                 .json["content_uri"]
                                 .get<std::string>()
                                 .substr(6);

  for (const std::string base : {"/_matrix/client/v1/media/thumbnail/", "/_matrix/media/v3/thumbnail/"}) {
    const TestResponse thumb = alice->get(base + imageId + "?width=64&height=48&method=scale");
    ASSERT_EQ(thumb.status, 200) << base;
    EXPECT_EQ(thumb.contentType, "image/png");
    // The thumbnail is the uploaded image byte for byte; the requested 64 by 48 does not change
    // it.
    EXPECT_EQ(thumb.body, image);
  }
  struct Case {
    std::string query;
    std::string mediaId;
    int status;
    std::string errcode;
  };
  // Each row breaks one thing. An absent size is M_MISSING_PARAM, while zero, a non-number or an
  // unknown method is M_INVALID_PARAM. The last two rows send a valid query, so their errors come
  // from the media: text cannot be a thumbnail, and an unknown id is 404 instead of 400.
  for (const Case& c :
       {Case{"?height=48", imageId, 400, "M_MISSING_PARAM"}, Case{"?width=64", imageId, 400, "M_MISSING_PARAM"},
        Case{"?width=0&height=48", imageId, 400, "M_INVALID_PARAM"},
        Case{"?width=x&height=48", imageId, 400, "M_INVALID_PARAM"},
        Case{"?width=64&height=48&method=stretch", imageId, 400, "M_INVALID_PARAM"},
        Case{"?width=64&height=48", textId, 400, "M_UNKNOWN"},
        Case{"?width=64&height=48", "fake.test/doesnotexist", 404, "M_NOT_FOUND"}}) {
    const TestResponse answer = alice->get("/_matrix/client/v1/media/thumbnail/" + c.mediaId + c.query);
    EXPECT_EQ(answer.status, c.status) << c.query << " " << c.mediaId;
    EXPECT_EQ(answer.errcode(), c.errcode) << c.query << " " << c.mediaId;
  }
}

}  // namespace
}  // namespace diz::testing
