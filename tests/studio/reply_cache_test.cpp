// The studio's cache of pictures: what it keeps, for how long, and within
// which bounds.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "studio/http/reply_cache.h"

namespace {

// The body is exactly `bytes` long, so a test decides how much the picture weighs. The type and
// the note are set to show whether they come back with it.
CReply Picture(size_t bytes, int status = 200) {
  CReply reply;
  reply.nStatus = status;
  reply.sContentType = "image/png";
  reply.sBody.assign(bytes, 'p');
  reply.sWarning = "a note";
  return reply;
}

TEST(ReplyCache, KeepsPicturesWithTheirNotesUntilTheOnesUsedLongestAgoMakeRoom) {
  // A megabyte is far more than a few bodies of 100 bytes, so only the limit of three forces a
  // picture out.
  CReplyCache cache(3, 1 << 20);
  for (const char* request : {"a", "b", "c"}) cache.Keep(request, Picture(100));
  ASSERT_TRUE(cache.Find("a"));  // now the latest used
  // The order of use is now b, c, a. Without the Find above, a would be the one to go.
  cache.Keep("d", Picture(100));
  EXPECT_FALSE(cache.Find("b")) << "the one used longest ago goes first";
  for (const char* request : {"a", "c", "d"}) EXPECT_TRUE(cache.Find(request)) << request;
  const std::optional<CReply> kept = cache.Find("a");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->sBody, std::string(100, 'p'));
  EXPECT_EQ(kept->sContentType, "image/png");
  EXPECT_EQ(kept->sWarning, "a note");
  EXPECT_FALSE(cache.Find("a ")) << "the request is the key exactly as it came";
}

TEST(ReplyCache, StaysWithinItsBoundsAndKeepsNoFailure) {
  // A sixteenth of this is 1,000 bytes, so the case of 1,001 is just too large.
  const size_t nMaxBytes = 16 * 1000;
  CReplyCache cache(100, nMaxBytes);
  const struct {
    const char* szCase;
    CReply reply;
    bool bKept;
  } cases[] = {
      {"a picture", Picture(200), true},
      {"larger than a sixteenth of the bytes", Picture(nMaxBytes / 16 + 1), false},
      {"a rejection", Picture(10, 422), false},
      {"a failure", Picture(10, 500), false},
  };
  for (const auto& c : cases) {
    cache.Keep(c.szCase, c.reply);
    EXPECT_EQ(bool(cache.Find(c.szCase)), c.bKept) << c.szCase;
  }
  // Each body stays under the 1,000 bytes allowed for one picture, but a thousand of them make
  // 900,000, so old ones must go all along.
  for (int i = 0; i < 1000; ++i) {
    cache.Keep("picture " + std::to_string(i), Picture(900));
    ASSERT_LE(cache.Bytes(), nMaxBytes);
    ASSERT_LE(cache.Pictures(), 100u);
  }
  EXPECT_TRUE(cache.Find("picture 999"));
  // Seventeen bodies make 15,300 bytes. Asking for 15 leaves about 166 bytes a picture for
  // anything counted besides the body.
  EXPECT_GE(cache.Pictures(), 15u) << "the bytes allow this many";
}

TEST(ReplyCache, ServesSeveralThreadsAtOnce) {
  CReplyCache cache(50, 1 << 20);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 2000; ++i) {
        // 120 requests compete for 50 places, so hits, misses and evictions mix. Two threads may
        // miss the same request and both keep it, with equal content.
        const std::string request = std::to_string((i * 7 + t) % 120);
        if (const std::optional<CReply> kept = cache.Find(request)) {
          // The length follows from the request, 10 bytes for "7" and 30 for "119", so a reply of
          // another length betrays a mix-up.
          EXPECT_EQ(kept->sBody.size(), request.size() * 10);
        } else {
          cache.Keep(request, Picture(request.size() * 10));
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_LE(cache.Pictures(), 50u);
}

TEST(EntityTag, ChangesWithTheContentAndIsNamedByAnyTagInTheList) {
  const std::string tag = EntityTag("body { color: red }");
  EXPECT_EQ(tag, EntityTag("body { color: red }"));
  EXPECT_NE(tag, EntityTag("body { color: blue }"));
  EXPECT_NE(tag, EntityTag(""));
  EXPECT_EQ(tag.front(), '"');
  EXPECT_EQ(tag.back(), '"');
  const struct {
    std::string header;
    bool bNames;
  } cases[] = {
      {tag, true},          {"\"other\", " + tag, true}, {"W/" + tag, true}, {"*", true},
      {"", false},          {"\"other\"", false},        {tag.substr(1), false},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesTag(c.header, tag), c.bNames) << c.header;
}

}  // namespace
