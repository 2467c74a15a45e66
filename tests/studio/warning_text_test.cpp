// The line of warnings on a picture: each named whole, within its bounds,
// and the rest counted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/render_reply.h"

namespace {

std::vector<std::string> Notes(size_t n, const std::string& text) {
  std::vector<std::string> notes;
  for (size_t i = 0; i < n; ++i) notes.push_back(text + std::to_string(i));
  return notes;
}

TEST(WarningText, NamesTheFirstWarningsWholeAndCountsTheRest) {
  const std::string wide(600, 'w');
  const struct {
    std::vector<std::string> warnings;
    std::string expected;
  } cases[] = {
      {{}, ""},
      {{"one"}, "one"},
      {{"one; with its own semicolon", "two"}, "one; with its own semicolon; two"},
      {Notes(10, "n"), "n0; n1; n2; n3; n4; n5; n6; n7; n8; n9"},
      {Notes(25000, "n"), "n0; n1; n2; n3; n4; n5; n6; n7; n8; n9; … and 24,990 more"},
      {Notes(1234567, ""), "0; 1; 2; 3; 4; 5; 6; 7; 8; 9; … and 1,234,557 more"},
      // Three of 601 bytes fit in 2,000 with their separators, a fourth does not.
      {Notes(5, wide), wide + "0; " + wide + "1; " + wide + "2; … and 2 more"},
  };
  for (const auto& c : cases) {
    const std::string text = WarningText(c.warnings);
    EXPECT_EQ(text, c.expected) << c.warnings.size() << " warnings";
  }
}

TEST(WarningText, CutsAFirstWarningPastTheBoundAtACharacterAndSaysSo) {
  // Two-byte characters from an odd offset: the bound falls inside one.
  std::string accents = "x";
  for (int i = 0; i < 1500; ++i) accents += "é";
  const std::string text = WarningText({accents, "second"});
  ASSERT_GE(text.size(), nMaxWarningBytes - 1);
  const std::string tail = "…; … and 1 more";
  ASSERT_EQ(text.substr(text.size() - tail.size()), tail) << text.substr(text.size() - 40);
  const std::string kept = text.substr(0, text.size() - tail.size());
  EXPECT_LE(kept.size(), nMaxWarningBytes);
  EXPECT_EQ(kept, accents.substr(0, kept.size())) << "the start of the warning, as it was";
  EXPECT_EQ(kept.size() % 2, 1u) << "cut inside a character";
}

}  // namespace
