/*
 * Checks strnewdup, which copies a C string into a new array, and FileIsPresent, which is tried on
 * real entries in a temporary directory made and removed around the test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/text.h"

namespace {

// A null text gives null, while an empty one gives a real array holding the terminating zero. The
// caller owns the copy and frees it with delete[].
TEST(StrNewDup, CopiesIntoANewArray) {
  EXPECT_EQ(strnewdup(nullptr), nullptr);

  char* empty = strnewdup("");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], '\0');
  delete[] empty;

  const char text[] = "a b;c";
  char* copy = strnewdup(text);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, text);
  EXPECT_STREQ(copy, text);
  delete[] copy;
}

// A temporary directory holding a regular file, a link to it, a dangling
// link and a subdirectory.
class FileIsPresentTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the name has to be a writable array.
    char name[] = "/tmp/pathtest_textXXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // links are made.
    std::ofstream(dir + "/file") << "x";
    ASSERT_EQ(symlink((dir + "/file").c_str(), (dir + "/link").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/nowhere").c_str(), (dir + "/dangling").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  }
  void TearDown() override {
    // unlink removes a link itself and not its target, so the dangling one goes too; rmdir needs
    // the directory emptied first.
    for (const char* name : {"/file", "/link", "/dangling"}) unlink((dir + name).c_str());
    rmdir((dir + "/sub").c_str());
    rmdir(dir.c_str());
  }
  std::string dir;
};

// Links are followed to what they point at, so a link to a file counts and a dangling one does
// not. A directory exists but is not a regular file.
TEST_F(FileIsPresentTest, OnlyRegularFilesThroughLinks) {
  const struct {
    const char* name;
    bool present;
  } cases[] = {{"/file", true},     {"/link", true}, {"/dangling", false},
               {"/missing", false}, {"/sub", false}};
  for (const auto& c : cases)
    EXPECT_EQ(FileIsPresent((dir + c.name).c_str()), c.present) << dir + c.name;
}

}  // namespace
