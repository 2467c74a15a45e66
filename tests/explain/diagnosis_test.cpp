// The diagnosis of a rejected parameter string: where it stopped and why,
// always in agreement with the command's own verdict.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "effects/factory.h"
#include "hosts/recording_host.h"
#include "pathtest/host.h"
#include "plugin/exports.h"
#include "explain/diagnosis.h"
#include "explain/effect_table.h"
#include "explain/utf8_text.h"

namespace {

// Each call gets a new host with the string as its operand, so no run sees what an earlier one
// left. The result is the command's own verdict, against which the diagnosis is held.
int RunCommand(const std::string& params) {
  CRecordingHost host;
  host.PushOperand(params);
  return pathtest(host.Record());
}

// This has to stay above aRejections: objects in one source file are initialized in the order of
// their definitions, and the table copies this string while it is being built.
const std::string szLongColour = std::string(1500, '1');

// Items count from 1, with the brackets and the direction as items of their own: 4 is '(', 5 the
// fill colours, 6 ')', 7 the direction, 8 the effect name and 9 its numbers. The offset counts
// bytes from 0.
struct CRejection {
  std::string params;
  int item;
  size_t at;
  std::string expected;  // a part of sExpected
  std::string problem;   // a part of sMessage
};

// The offset is that of the offending word, or of the place where something is lacking: "100;;();"
// stops at 3, where the second number should be. For an item that is too long it is the first byte
// past the 1023 allowed, so a colour starting at 9 gives 9 + 1023. A ')' directly after a colour
// belongs to item 5 when more follows and to item 6 when the string ends there, but both point at
// the ')', as at 14 in "100 50;;(1 0 0);".
const CRejection aRejections[] = {
    {"", 1, 0, "two numbers: width and height", "has no numbers"},
    {"100;;();", 1, 3, "two numbers: width and height", "has one number"},
    {"100 x;;();", 1, 4, "width and height", "'x' is not a number"},
    {"1e309 5;;();", 1, 0, "width and height", "'1e309' is out of range"},
    {"100 -1e309;;();", 1, 4, "width and height", "'-1e309' is out of range"},
    {"inf 5;;();", 1, 0, "width and height", "'inf' is infinite"},
    {"100 50;0 0 0;-Infinity;();", 3, 13, "line width", "'-Infinity' is infinite"},
    {"nan 5;;();", 1, 0, "width and height", "'nan' is not a number"},
    {"5 -NAN(1);;();", 1, 2, "width and height", "'-NAN(1)' is not a number"},
    {"100 50;1 nan 0;2;();", 2, 9, "red green blue", "'nan' is not a number"},
    {"100 50;1 0 0;nan;();", 3, 13, "line width", "'nan' is not a number"},
    {"100 50;;(nan 0 0;);", 5, 9, "red green blue", "'nan' is not a number"},
    {"100 50;;();Stop;0.5 nan", 9, 20, "what Stop reads: p", "'nan' is not a number"},
    {"100 50;1 0;2;();", 2, 10, "red green blue", "has two numbers"},
    {"100 50;(1 0 0;);Stop;0.5", 2, 7, "or nothing for no outline", "'(1' is not a number; with no outline"},
    {"100 50;1 0 0;(1 0 0;);Stop;0.5", 3, 13, "line width", "an outline colour is followed by its line width"},
    {"100 50;1 0 0;;();", 3, 13, "line width", "has no numbers"},
    {"100 50;;x();", 4, 8, "'(' opening the fill colours", "found 'x();'"},
    {"100 50;;", 4, 8, "'('", "the string ends first"},
    {"100 50;;(1 0;);", 5, 12, "red green blue", "has two numbers"},
    {"100 50;;(1 0 0;  0 zero 0;);", 5, 19, "or ')' closing the list", "'zero' is not a number"},
    {"100 50;;(1 0 0);h;SlantUp;0.5", 5, 14, "red green blue", "a ';' is missing before this ')'"},
    {"300 80;;(0 0 1);SlantUp;0.5", 5, 14, "red green blue", "as in \"0 0 1;)\""},
    {"300 80;;(1 0 0;0 0 1 );SlantUp;0.5", 5, 21, "red green blue", "a ';' is missing before this ')'"},
    {"100 50;;(1 0 0;0 0 1", 6, 20, "')' closing the fill colours", "the string ends first"},
    {"100 50;;(1 0 0);", 6, 14, "')'", "a ';' is missing before this ')'"},
    {"100 50;;(1 0 0;0 0 1;)", 6, 22, "more after the ')': the direction", "the string ends right after it"},
    {"100 50;;()", 6, 10, "')'", "ends right after it"},
    {"100 50;;()x;", 7, 10, "h, v or nothing", "found 'x'"},
    {"100 50;;()H;SlantUp;.5", 7, 10, "h, v or nothing", "lower case"},
    {"100 50;;();SlantUp;", 9, 19, "what SlantUp reads: one number", "has no numbers"},
    {"100 50;;();ChevronUp;0.5", 9, 24, "what ChevronUp reads: two numbers", "has one number"},
    {"100 50;;();Stop;0.5 -1e309", 9, 20, "what Stop reads: p", "'-1e309' is out of range"},
    {"100 50;;();FadeLeft; abc", 9, 21, "what FadeLeft reads: one number", "'abc' is not a number"},
    {"100 50;;(" + szLongColour + ";);", 5, 9 + 1023, "at most 1023 characters", "1500 characters long"},
    {"100 50;;();" + std::string(1024, 'x') + ";", 8, 11 + 1023, "at most 1023", "1024 characters long"},
    {"100 50;;();;" + std::string(1024, 'x'), 9, 12 + 1023, "at most 1023", "1024 characters long"},
    {"100 50" + std::string(1024, ' ') + ";;();", 1, 1023, "at most 1023", "1030 characters long"},
};

TEST(DiagnosisTest, SaysWhichItemWhatWasExpectedAndWhere) {
  for (const CRejection& c : aRejections) {
    // Some rows are over a thousand characters long, so failure messages show only the first 60.
    const std::string shown = c.params.size() > 60 ? c.params.substr(0, 60) + "..." : c.params;
    const std::optional<CDiagnosis> d = DiagnoseParameters(c.params);
    // The lines below dereference d, so a missing diagnosis has to end the test here; the
    // remaining rows are then not tried.
    ASSERT_TRUE(d.has_value()) << "\"" << shown << "\" was not diagnosed as rejected";
    EXPECT_EQ(d->nItem, c.item) << shown << "\n" << d->sMessage;
    EXPECT_EQ(d->nAt, c.at) << shown << "\n" << d->sMessage;
    EXPECT_NE(d->sExpected.find(c.expected), std::string::npos)
        << shown << "\nexpected: " << d->sExpected << "\nwanted in it: " << c.expected;
    EXPECT_NE(d->sMessage.find(c.problem), std::string::npos)
        << shown << "\nmessage: " << d->sMessage << "\nwanted in it: " << c.problem;
    EXPECT_EQ(d->sMessage.find('\n'), std::string::npos) << "one line: " << d->sMessage;
  }
}

TEST(DiagnosisTest, NamesTheItemAndQuotesItsText) {
  const std::optional<CDiagnosis> d = DiagnoseParameters("200 100;0 0 0;2;(1 0 0;1 x 0;)v;SlantUp;0.5");
  ASSERT_TRUE(d.has_value());
  // The item's name covers the whole colour list, while its text is only the colour that failed,
  // without the good one before it.
  EXPECT_EQ(d->sItemName, "fill colours");
  EXPECT_EQ(d->sItemText, "1 x 0");
  EXPECT_EQ(d->sMessage,
            "item 5 (fill colours) \"1 x 0\": expected a colour of three numbers, red green blue, or ')' "
            "closing the list; 'x' is not a number");
}

// A message quotes whole characters, however many bytes they take, and
// shows a byte that begins no character as \xHH, so it is always UTF-8 and
// the caret's offset starts a character.
TEST(DiagnosisTest, QuotesWholeCharactersAndShowsStrayBytes) {
  // In the third row two bytes of a three-byte character are followed by h, so neither belongs to
  // a whole character and each is shown by its value. In these literals a \x escape runs on as
  // long as hex digits follow; h ends it, but a letter from a to f would be taken into it.
  const struct {
    std::string params;
    size_t at;
    std::string quoted;
  } cases[] = {
      {"100 50;;\xc3\xa9(1 0 0;);Stop;0.5", 8, "item 4 ('(') \"\xc3\xa9\": expected"},
      {"100 50;;(1 0 0;)\xe2\x82\xach;Stop", 16, "found '\xe2\x82\xac'"},
      {"100 50;;(1 0 0;)\xe2\x82h;Stop", 16, "\"\\xE2\\x82h\": expected h, v or nothing, right after the ')'; found '\\xE2'"},
      {"\xff\xfe 50;;();", 0, "\"\\xFF\\xFE 50\""},
      {"100 50;;(1 0 0;\xf0\x9f\x98\x80 0 0;)h;Stop;0.5", 15, "'\xf0\x9f\x98\x80' is not a number"},
  };
  for (const auto& c : cases) {
    const std::optional<CDiagnosis> d = DiagnoseParameters(c.params);
    ASSERT_TRUE(d.has_value()) << c.params;
    EXPECT_EQ(d->nAt, c.at) << d->sMessage;
    EXPECT_NE(d->sMessage.find(c.quoted), std::string::npos) << "wanted " << c.quoted << " in " << d->sMessage;
    // Printable rewrites stray bytes, so a message that comes through unchanged has none left.
    EXPECT_EQ(Printable(d->sMessage), d->sMessage) << "not all UTF-8: " << d->sMessage;
  }
}

// Every effect the factory makes has its parameters explained in its own
// terms, not with the fallback for names the tool does not know.
TEST(DiagnosisTest, EveryEffectSaysWhatItReads) {
  const CEffectFactory factory;
  for (const auto& row : factory.m_aEffects) {
    const char* name = row.m_Key;
    // "x" is no number, so each effect has to reject it at item 9 and, in doing so, say what it
    // reads.
    const std::optional<CDiagnosis> d = DiagnoseParameters(std::string("10 10;;();") + name + ";x");
    ASSERT_TRUE(d.has_value()) << name;
    EXPECT_EQ(d->nItem, 9) << name;
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(d->sExpected.rfind(std::string("what ") + name + " reads: ", 0), 0u) << d->sExpected;
    // A name without a row in the table would pass this loop unchecked; the test of the effect
    // table below makes sure that there is none.
    for (const CEffectInfo& effect : EffectTable())
      if (effect.sName == name)
        for (const CEffectParameter& parameter : effect.aParameters)
          EXPECT_NE(d->sExpected.find(parameter.sName + ", " + parameter.sMeaning), std::string::npos)
              << d->sExpected << " leaves out " << parameter.sName;
    // The offset is that of the "x", after the 10 bytes of "10 10;;();", the name and one ';'. For
    // SlantUp that is 10 + 7 + 1 = 18.
    EXPECT_EQ(d->nAt, std::string("10 10;;();").size() + std::string(name).size() + 1) << name;
  }
}

// The tools' table holds every effect the factory makes, no other, at
// defaults the effect accepts, and the help names each with what it reads.
TEST(EffectTableTest, HoldsTheFactorysEffectsAtDefaultsTheyAccept) {
  const CEffectFactory factory;
  std::vector<std::string> rows;
  for (const auto& row : factory.m_aEffects) rows.push_back(row.m_Key);
  std::vector<std::string> named;
  const std::string grammar = EffectsGrammar();
  for (const CEffectInfo& effect : EffectTable()) {
    // The row without a name is the plain effect, which is not among the factory's rows and would
    // upset the comparison below.
    if (effect.sName.empty()) continue;
    named.push_back(effect.sName);
    EXPECT_NE(grammar.find(effect.sName), std::string::npos) << grammar << " leaves out " << effect.sName;
    std::string numbers = DefaultNumbers(effect);
    EXPECT_EQ(RunCommand("100 50;;(1 0 0;);" + effect.sName + ";" + numbers), 0) << effect.sName << ";" << numbers;
  }
  // Compares the order as well as the names, so a new effect has to go to the same place in both
  // tables.
  EXPECT_EQ(named, rows) << "the tools' effect table and the factory's rows";
  EXPECT_NE(grammar.find("Stop takes one and an optional second, the ramp"), std::string::npos) << grammar;
  EXPECT_NE(grammar.find("ChevronUp, ChevronDown, TriangleUp and TriangleDown take two numbers"), std::string::npos)
      << grammar;
}

// Diagnosed exactly when the command answers -120: the rejections above, and
// strings at the edges of what it accepts.
TEST(DiagnosisTest, AgreesWithTheCommand) {
  // Accepted and rejected strings are mixed, and no row says which it is, since the command
  // decides. Two rows fill an item to exactly 1023 characters, one short of the rejected 1024. The
  // string with a null inside gives its length, 11 + 1 + 4 = 16, because without it the
  // constructor would stop at the null and lose the rest.
  std::vector<std::string> strings = {
      "100 50;;();",
      "200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5",
      "100 50;;(1 0 0;);h;SlantUp;0.5",
      "100 50;;();Stop;0.5",
      "100 50;;();Stop;0.5 1e309",
      "100 50;;();slantup;x",
      "100 50;;( );",
      "100 50;;(;1 0 0;;0 0 1;)horizontal;",
      "1e308 -1e308;;();",
      "nan 5;;();",
      "5 NAN;;();",
      "100 50;1 nan 0;2;();",
      "100 50;1 0 0;nan;();",
      "100 50;;(nan 0 0;);",
      "100 50;;();SlantUp;nan",
      "100 50;;();Stop;0.5 nan",
      "100 50;;();;" + std::string(1023, 'x'),
      "100 50" + std::string(1017, ' ') + ";;();",
      std::string("100 50;;();\0junk", 16),
      "100 50;;();)",
      "\t 100 50 ;\n;\r();",
  };
  for (const CRejection& c : aRejections) strings.push_back(c.params);
  for (const std::string& s : strings) {
    const std::string shown = s.size() > 60 ? s.substr(0, 60) + "..." : s;
    const int result = RunCommand(s);
    // Any other result, such as that of an exception, would say nothing about the parameters, so
    // it ends the test and is not taken for a rejection.
    ASSERT_TRUE(result == 0 || result == PATHTEST_RESULT_BAD_PARAMETERS) << shown << ": result " << result;
    const std::optional<CDiagnosis> d = DiagnoseParameters(s);
    EXPECT_EQ(d.has_value(), result == PATHTEST_RESULT_BAD_PARAMETERS)
        << "\"" << shown << "\": the command returned " << result << ", the diagnosis "
        << (d ? d->sMessage : std::string("accepts it"));
    // The offset may equal the length: a string that ends too early is diagnosed at its end.
    if (d) EXPECT_LE(d->nAt, s.size()) << shown;
  }
}

// A server diagnoses on several threads at once: each thread gets the
// diagnosis of its own string.
TEST(DiagnosisTest, ThreadsDiagnoseTheirOwnStrings) {
  constexpr int nThreads = 4;
  std::vector<std::thread> threads;
  // Sized before the threads start, with one element for each, so every thread writes only to its
  // own and no lock is needed.
  std::vector<int> mismatches(nThreads, 0);
  for (int t = 0; t < nThreads; ++t)
    threads.emplace_back([t, &mismatches] {
      // Thread t takes rows t, t + 4, t + 8 and so on, so the four together cover the table while
      // working on different strings at the same moment. The rounds give their calls more chances
      // to overlap.
      for (int round = 0; round < 50; ++round)
        for (size_t i = size_t(t); i < std::size(aRejections); i += nThreads) {
          const std::optional<CDiagnosis> d = DiagnoseParameters(aRejections[i].params);
          // The test of d comes first, so an empty diagnosis counts as a mismatch and is not
          // dereferenced.
          mismatches[size_t(t)] += !d || d->nItem != aRejections[i].item || d->nAt != aRejections[i].at;
        }
    });
  // The counts may be read only after every thread is joined; the checks are then made on the main
  // thread.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < nThreads; ++t) EXPECT_EQ(mismatches[size_t(t)], 0) << "thread " << t;
}

// A near miss in case, spacing or swapped letters gets one suggestion, and a name like none of
// them gets the whole list. An h or v standing where the name belongs is taken for a misplaced
// direction, and the suggestion joins it to the item after it. No warning is expected for a known
// name, for an empty one, or for a string that is rejected anyway, even with a wrong name in it.
TEST(DiagnosisTest, WarnsOfNamesThatAreNotEffects) {
  struct CCase {
    std::string params;
    std::optional<std::string> warning;
  } cases[] = {
      {"100 50;;();slantup;0.5", "'slantup' is not an effect name; did you mean 'SlantUp'? Drawing the plain effect."},
      {"100 50;;();SlantUp ;0.5",
       "'SlantUp ' is not an effect name; did you mean 'SlantUp'? Drawing the plain effect."},
      {"100 50;;();Chevronup;0.5 0.5",
       "'Chevronup' is not an effect name; did you mean 'ChevronUp'? Drawing the plain effect."},
      {"100 50;;();FadeLetf;0.5",
       "'FadeLetf' is not an effect name; did you mean 'FadeLeft'? Drawing the plain effect."},
      {"100 50;;(1 0 0;0 0 1;);h;SlantUp;0.5",
       "'h' is not an effect name; did you mean ')h;SlantUp'? A direction goes right after the ')'. Drawing the plain "
       "effect."},
      {"100 50;;(1 0 0;0 0 1;);V;SlantUp;0.5",
       "'V' is not an effect name; did you mean ')v;SlantUp'? A direction goes right after the ')', in lower case. "
       "Drawing the plain effect."},
      {"100 50;;();Wobble;", "'Wobble' is not an effect name (the names are SlantUp, SlantDown, CascadeUp, "
                             "CascadeDown, ChevronUp, ChevronDown, TriangleUp, TriangleDown, Stop, FadeUp, "
                             "FadeDown, FadeRight, FadeLeft). Drawing the plain effect."},
      {"100 50;;();;", std::nullopt},                 // the plain effect, asked for by name
      {"100 50;;();SlantUp;0.5", std::nullopt},
      {"100 50;;();Stop;0.5", std::nullopt},
      {"100 50;;()x;slantup;0.5", std::nullopt},  // rejected: nothing is drawn
  };
  for (const CCase& c : cases) EXPECT_EQ(EffectNameWarning(c.params), c.warning) << c.params;
}

}  // namespace
