/*
 * Checks the exported version, count and lookup functions, then how the entry behaves when
 * something throws. Exports calls those functions directly, while Entry uses CommandTest and its
 * recording host to run the command; both suites cover the linked and the loaded reach.
 */
#include <climits>
#include <cstring>

#include "plugin/command.h"
#include "tests/plugin/command_fixture.h"

namespace {

class Exports : public ::testing::TestWithParam<EReach> {
protected:
  void SetUp() override {
    exports = ExportsFor(GetParam());
    ASSERT_NE(exports.pfnNames, nullptr);
  }

  CPluginExports exports = {};
};
PATHTEST_BOTH_REACHES(Exports);

TEST_P(Exports, VersionAndCountAreConstant) {
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(exports.pfnVersion(), 630);
    EXPECT_EQ(exports.pfnCount(), 1);
  }
}

TEST_P(Exports, IndexZeroGivesTheCommandRecord) {
  FuncInfo* pInfo = nullptr;
  PLUGINENTRY pfnEntry = nullptr;
  ASSERT_EQ(exports.pfnNames(0, &pInfo, &pfnEntry), 1);
  ASSERT_NE(pInfo, nullptr);
  // The initializer fills the rest of the 64 bytes with zeros, so memcmp also checks the padding
  // after the name.
  char expected[64] = "pathtest";
  EXPECT_EQ(std::memcmp(pInfo->szName, expected, sizeof expected), 0)
      << "the name field is not \"pathtest\" followed by zero bytes";
  EXPECT_NE(pfnEntry, nullptr);
  EXPECT_EQ(pfnEntry, pInfo->pfnEntry);
  if (GetParam() == EReach::Linked) EXPECT_EQ(pfnEntry, &pathtest);

  FuncInfo* pAgain = nullptr;
  PLUGINENTRY pfnAgain = nullptr;
  exports.pfnNames(0, &pAgain, &pfnAgain);
  EXPECT_EQ(pAgain, pInfo) << "the record moved between lookups";
  EXPECT_EQ(pfnAgain, pfnEntry);
}

TEST_P(Exports, IndexOutsideTheTableGivesTwoNulls) {
  for (int index : {1, 5, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    FuncInfo dummy;
    // Both outputs start non-null, so finding null afterwards shows that the lookup wrote them.
    FuncInfo* pInfo = &dummy;
    PLUGINENTRY pfnEntry = &pathtest;
    EXPECT_EQ(exports.pfnNames(index, &pInfo, &pfnEntry), 0);
    EXPECT_EQ(pInfo, nullptr);
    EXPECT_EQ(pfnEntry, nullptr);
  }
}

// An int is not derived from std::exception, so a handler for that class alone would miss it.
int ThrowAnInt(int*) { throw 42; }
int ThrowABadAlloc(int*) { throw std::bad_alloc(); }

using Entry = CommandTest;
PATHTEST_BOTH_REACHES(Entry);

TEST_P(Entry, AnyEscapingExceptionBecomesMinus122) {
  host.PushOperand("100 50;;();");
  // The throwing functions go into a copy, which leaves the host's own record intact for the
  // GetString case below.
  HOST record = *pHOST;
  for (auto pfnThrow : {&ThrowAnInt, &ThrowABadAlloc}) {
    record.OperandCount = pfnThrow;
    EXPECT_EQ(m_pfnEntry(&record), nResultException);
  }
  host.ThrowOn("GetString");
  EXPECT_EQ(m_pfnEntry(pHOST), nResultException);
  EXPECT_EQ(host.m_Operands.size(), 1u) << "the operand went before its text was copied";
}

TEST_P(Entry, PassesTheCommandsResultUnchanged) {
  EXPECT_EQ(m_pfnEntry(pHOST), nResultNoOperand);
  EXPECT_EQ(Run("100 50;;();"), nResultOK);
  EXPECT_EQ(Run("100;;();"), nResultBadParameters);
  host.m_nGetOperandResult = 12345;
  EXPECT_EQ(Run("100 50;;();"), 12345);
}

}  // namespace
