/*
 * Checks how CTokenParamStream takes its text from the host and hands it out as tokens or single
 * characters. Create must come first: it counts the operands, fetches the top one, copies its
 * string and pops it, and the recorded calls pin that order. Reads then move m_pCurrent through
 * the copy, skipping leading white space, until they rest on the final NUL. Some tests replace one
 * function in a copy of the host record to imitate odd hosts. The death tests cover the order of
 * calls that the stream's assertions enforce.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "hosts/call_format.h"
#include "input/param.h"
#include "tests/support/host_fixture.h"

namespace {

class TokenStreamTest : public HostTest {
protected:
  // A stream over the host with text as the only operand, created.
  void Open(CTokenParamStream& stream, const std::string& text) {
    host.PushOperand(text);
    // A failing ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(stream.Create(), 0) << "Create over \"" << text << '"';
  }

  // Reads count tokens.
  static std::vector<std::string> Tokens(CTokenParamStream& stream, int count) {
    std::vector<std::string> tokens;
    // The operator gets a bare pointer and cannot know the buffer's size, so a caller must provide
    // nTokenSize characters.
    char token[nTokenSize];
    for (int i = 0; i < count; ++i) {
      stream >> token;
      tokens.push_back(token);
    }
    return tokens;
  }
};

TEST_F(TokenStreamTest, EmptyStackGivesMinusOneAndTouchesNothing) {
  CTokenParamStream stream(pHOST);
  EXPECT_EQ(stream.Create(), -1);
  // With nothing on the stack there is nothing to pop, so the count is the sole call.
  EXPECT_EQ(host.CallNames(), std::vector<std::string>{"OperandCount"});
  EXPECT_EQ(stream.m_pBuffer, nullptr);
  EXPECT_FALSE(stream.IsOK());
}

TEST_F(TokenStreamTest, FailingGetOperandPopsOnceAndGivesTheHostsCode) {
  host.PushOperand("bottom");
  host.PushOperand("top");
  host.m_nGetOperandResult = 7;
  CTokenParamStream stream(pHOST);
  EXPECT_EQ(stream.Create(), 7);
  // Two operands make the top one index 1. It is popped although it could not be fetched, and
  // "bottom" stays for whoever comes next.
  EXPECT_EQ(host.CallTexts(),
            (std::vector<std::string>{"OperandCount()", "GetOperand(1)", "PopOperands(1)"}));
  EXPECT_EQ(host.m_Operands.Texts(), std::vector<std::string>{"bottom"});
  EXPECT_EQ(stream.m_pBuffer, nullptr);
  EXPECT_FALSE(stream.IsOK());
}

TEST_F(TokenStreamTest, CreateCopiesTheTopOperandBeforePoppingIt) {
  host.PushOperand("bottom");
  host.PushOperand("12;x");
  CTokenParamStream stream(pHOST);
  ASSERT_EQ(stream.Create(), 0);
  // The host chooses the handle, so the expected calls are built from the one the stream kept.
  const std::string handle = FormatNumber(stream.m_hString);
  EXPECT_EQ(host.CallTexts(), (std::vector<std::string>{
                                  "OperandCount()", "GetOperand(1)", "StringLength(" + handle + ")",
                                  "GetString(" + handle + ", 4)", "PopOperands(1)"}));
  EXPECT_EQ(host.m_Operands.Texts(), std::vector<std::string>{"bottom"});
  ASSERT_NE(stream.m_pBuffer, nullptr);
  EXPECT_STREQ(stream.m_pBuffer, "12;x");
  EXPECT_EQ(stream.m_pCurrent, stream.m_pBuffer);
  EXPECT_TRUE(stream.IsOK());
}

// StringLength reports what the test chose; the rest of the record is the
// recording host's.
int nReportedLength = 0;
int ReportLength(HOSTHANDLE h, int* length) {
  // Logged under the name of the function it replaces, so the call keeps its usual place and form
  // in the record.
  CRecordingHost::Current().Log("StringLength", {double(h)});
  *length = nReportedLength;
  return 0;
}

TEST_F(TokenStreamTest, NegativeLengthGivesAnEmptyCopy) {
  // Changing a copy leaves the fixture's own record intact. It is declared before the stream, so
  // it outlives it.
  HOST record = *pHOST;
  record.StringLength = ReportLength;
  nReportedLength = -5;
  host.PushOperand("text");
  CTokenParamStream stream(&record);
  ASSERT_EQ(stream.Create(), 0);
  // Index 3 is the fourth call, after OperandCount, GetOperand and StringLength. The length of -5
  // has become 0.
  EXPECT_EQ(host.CallTexts().at(3), "GetString(" + FormatNumber(stream.m_hString) + ", 0)")
      << "the host is given no room";
  ASSERT_NE(stream.m_pBuffer, nullptr);
  EXPECT_STREQ(stream.m_pBuffer, "");
  EXPECT_FALSE(stream.IsOK());
  EXPECT_TRUE(host.m_Operands.empty());
}

TEST_F(TokenStreamTest, ShorterLengthCutsTheCopyAndTerminatesIt) {
  HOST record = *pHOST;
  record.StringLength = ReportLength;
  nReportedLength = 3;
  host.PushOperand("abcdef");
  CTokenParamStream stream(&record);
  ASSERT_EQ(stream.Create(), 0);
  // The host was asked about six characters but reported 3, so the copy must end after "abc" with
  // a NUL of its own.
  EXPECT_STREQ(stream.m_pBuffer, "abc");
}

// GetOperand reports success and writes nothing.
int GiveNoHandle(int index, HOSTHANDLE*) {
  CRecordingHost::Current().Log("GetOperand", {double(index)});
  return 0;
}

TEST_F(TokenStreamTest, HandleNotWrittenByTheHostIsZero) {
  HOST record = *pHOST;
  record.GetOperand = GiveNoHandle;
  host.PushOperand("text");
  // Made over storage full of stale bytes, as on a used stack.
  alignas(CTokenParamStream) unsigned char storage[sizeof(CTokenParamStream)];
  // A handle the stream failed to initialise would hold these bytes and appear in the calls below
  // in place of 0.
  std::memset(storage, 0xA5, sizeof storage);
  CTokenParamStream* pStream = new (storage) CTokenParamStream(&record);
  EXPECT_EQ(pStream->Create(), 0);
  EXPECT_EQ(host.CallTexts(), (std::vector<std::string>{"OperandCount()", "GetOperand(0)",
                                                        "StringLength(0)", "GetString(0, 0)",
                                                        "PopOperands(1)"}));
  // An object made by placement new in a local array needs its destructor called by hand; delete
  // would try to free the array.
  pStream->~CTokenParamStream();
}

TEST_F(TokenStreamTest, TokensKeepInnerAndTrailingWhiteSpace) {
  const struct {
    const char* text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"  a b ;c", {"a b ", "c", "", ""}},
      {";;x", {"", "", "x", ""}},
      {" ;x", {"", "x"}},
      {"x;", {"x", "", ""}},
      {"\t\n\v\f\r a;\t", {"a", ""}},
      {"", {"", ""}},
      {"(1 0 0;)v", {"(1 0 0", ")v", ""}},
  };
  for (const auto& c : cases) {
    CTokenParamStream stream(pHOST);
    Open(stream, c.text);
    // The number of expected tokens sets the number of reads, so the trailing empty entries check
    // reads past the end. In "(1 0 0;)v" the parentheses stay in the tokens, since only ';'
    // separates them.
    EXPECT_EQ(Tokens(stream, int(c.tokens.size())), c.tokens) << '"' << c.text << '"';
  }
}

TEST_F(TokenStreamTest, CharacterReadReturnsSemicolonLikeAnyOther) {
  CTokenParamStream stream(pHOST);
  Open(stream, " ;x");
  char ch = 0;
  stream >> ch;
  EXPECT_EQ(ch, ';');
  // The blank was skipped and the ';' consumed, which leaves the cursor on the next character.
  EXPECT_EQ(*stream.m_pCurrent, 'x');
}

TEST_F(TokenStreamTest, PeekConsumesWhiteSpaceButNotTheCharacter) {
  CTokenParamStream stream(pHOST);
  Open(stream, " )");
  EXPECT_EQ(stream.Peek(), ')');
  EXPECT_EQ(stream.m_pCurrent, stream.m_pBuffer + 1);
  char ch = 0;
  stream >> ch;
  EXPECT_EQ(ch, ')');
  EXPECT_FALSE(stream.IsOK());
}

TEST_F(TokenStreamTest, WhiteSpaceOnlyIsUnreadUntilPeek) {
  CTokenParamStream stream(pHOST);
  Open(stream, " \t ");
  // IsOK does not skip white space, so blanks still count as unread. A caller that wants to know
  // whether anything but blanks remains must call Peek first.
  EXPECT_TRUE(stream.IsOK());
  EXPECT_EQ(stream.Peek(), '\0');
  EXPECT_FALSE(stream.IsOK());
}

TEST_F(TokenStreamTest, ExhaustedStreamGivesNulAndEmptyTokensInPlace) {
  CTokenParamStream stream(pHOST);
  Open(stream, "a ");
  char ch = 0;
  stream >> ch;
  EXPECT_EQ(ch, 'a');
  // The text "a " has its NUL at offset 2. The first read below skips the blank to get there, and
  // later reads must not move beyond it.
  char* const end = stream.m_pBuffer + 2;
  for (int i = 0; i < 3; ++i) {
    // Reset on each pass, so the NUL must have been written by that read.
    ch = 'z';
    stream >> ch;
    EXPECT_EQ(ch, '\0') << "read " << i;
    EXPECT_EQ(stream.m_pCurrent, end) << "read " << i;
  }
  EXPECT_EQ(stream.Peek(), '\0');
  EXPECT_EQ(Tokens(stream, 2), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(stream.m_pCurrent, end);
  EXPECT_FALSE(stream.IsOK());
}

TEST_F(TokenStreamTest, EmptyOperandIsExhaustedAtOnce) {
  CTokenParamStream stream(pHOST);
  Open(stream, "");
  EXPECT_FALSE(stream.IsOK());
  char ch = 'z';
  stream >> ch;
  EXPECT_EQ(ch, '\0');
  EXPECT_EQ(Tokens(stream, 1), std::vector<std::string>{""});
}

TEST_F(TokenStreamTest, LongestTokenIsReadWhole) {
  CTokenParamStream stream(pHOST);
  const std::string longest(nTokenSize - 1, 'x');
  Open(stream, longest + ";next");
  EXPECT_EQ(Tokens(stream, 2), (std::vector<std::string>{longest, "next"}));
  EXPECT_FALSE(stream.Overflowed());
}

TEST_F(TokenStreamTest, LongerTokenIsCutAndTheRestSkipped) {
  CTokenParamStream stream(pHOST);
  Open(stream, std::string(nTokenSize - 1, 'x') + "yz;next");
  // One element more than a token may use; the mark in it reveals a write beyond nTokenSize.
  char buffer[nTokenSize + 1];
  buffer[nTokenSize] = '#';
  stream >> buffer;
  EXPECT_EQ(buffer[nTokenSize], '#') << "written past the token buffer";
  EXPECT_EQ(std::string(buffer), std::string(nTokenSize - 1, 'x'));
  EXPECT_TRUE(stream.Overflowed());
  stream >> buffer;
  EXPECT_STREQ(buffer, "next") << "the rest of the long token is skipped with its ';'";
  EXPECT_TRUE(stream.Overflowed()) << "the loss is remembered";
}

using TokenStreamDeathTest = TokenStreamTest;

// EXPECT_DEATH runs its statement in a child process and matches the error output, here the text
// of a failed assert. The patterns hold the file, function and condition, so renaming one of them
// or building param.cpp with NDEBUG breaks these tests.
TEST_F(TokenStreamDeathTest, SecondCreateStops) {
  CTokenParamStream stream(pHOST);
  Open(stream, "x");
  // A second operand is supplied so that an empty stack cannot be what ends the call.
  host.PushOperand("y");
  EXPECT_DEATH(stream.Create(),
               "input/param.cpp:[0-9]+: int CTokenParamStream::Create\\(\\): "
               "Assertion `m_pHOST && \\(m_pBuffer == 0\\)' failed");
}

TEST_F(TokenStreamDeathTest, CreateWithoutHostStops) {
  CTokenParamStream stream(nullptr);
  EXPECT_DEATH(stream.Create(),
               "input/param.cpp:[0-9]+: int CTokenParamStream::Create\\(\\): "
               "Assertion `m_pHOST && \\(m_pBuffer == 0\\)' failed");
}

TEST_F(TokenStreamDeathTest, ReadingBeforeCreateStops) {
  CTokenParamStream stream(pHOST);
  EXPECT_FALSE(stream.IsOK()) << "IsOK only reports";
  char token[nTokenSize];
  char ch = 0;
  // Each statement dies in its own child process, so the same unopened stream serves all three
  // readers.
  EXPECT_DEATH(stream >> token, "input/param.cpp:[0-9]+: .*::operator>>\\(char \\*\\): "
               "Assertion `m_pBuffer && m_pCurrent' failed");
  EXPECT_DEATH(stream >> ch, "input/param.cpp:[0-9]+: .*::operator>>\\(char &\\): "
               "Assertion `m_pBuffer && m_pCurrent' failed");
  EXPECT_DEATH(stream.Peek(), "input/param.cpp:[0-9]+: .*::Peek\\(\\): "
               "Assertion `m_pBuffer && m_pCurrent' failed");
}

TEST_F(TokenStreamDeathTest, ReadingAfterFailedCreateStops) {
  CTokenParamStream stream(pHOST);
  // A Create that returns an error leaves no buffer, so callers must check its result before they
  // read.
  ASSERT_EQ(stream.Create(), -1);
  char ch = 0;
  EXPECT_DEATH(stream >> ch, "input/param.cpp:[0-9]+: .*::operator>>\\(char &\\): "
               "Assertion `m_pBuffer && m_pCurrent' failed");
}

}  // namespace
