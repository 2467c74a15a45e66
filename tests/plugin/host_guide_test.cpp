// What docs/hosts.md tells a host developer about the calls a run makes: the
// order of a run in every outcome, which operations it uses, which end of the
// operand stack it takes, that only GetOperand's result counts and that the
// record is never written.

#include <algorithm>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "hosts/host_record.h"
#include "tests/plugin/command_fixture.h"

namespace {

// A path with every kind of segment, as a host holds text outlines.
std::vector<HOSTPATH> OutlinePath() {
  return {MakeElement('m', 0, 0),   MakeElement('l', 30, 0),  MakeElement('1', 35, 5),
          MakeElement('2', 35, 15), MakeElement('c', 30, 20), MakeElement('l', 0, 20),
          MakeElement('h', 0, 0)};
}

// The order of a run that paints, as the guide writes it: the operand calls,
// the point, the outer save, the path read and bent, at most one kind of
// fill (a solid fill, or one clipped band of strips per pair of colours), the
// optional outline, the outer restore.
const char* const szPaintingRun =
    "^OperandCount GetOperand StringLength GetString PopOperands "
    "CurrentPoint GSave PathLength CurrentPoint GetPath NewPath ((MoveTo|LineTo|CurveTo|ClosePath) )*"
    "((GSave SetRGBColor Fill GRestore )|(GSave Clip (NewPath MoveTo (LineTo ){4}ClosePath SetRGBColor Fill )*GRestore )+)?"
    "(GSave SetRGBColor SetLineWidth Stroke GRestore )?"
    "GRestore $";

struct CRunCase {
  const char* params;
  int nGetOperandResult;  // what the host's GetOperand returns
  bool bEmptyStack;
  int nResult;
  const char* order;  // the operations called, as a pattern
  size_t nBands, nSolidFills, nOutlines;
};

const CRunCase aRunCases[] = {
    {"60 20;;(1 0 0;);SlantUp;0.5", 0, false, 0, szPaintingRun, 0, 1, 0},
    {"60 20;0 0 0;1;(1 0 0;0 0 1;)h;ChevronUp;0.5 0.5", 0, false, 0, szPaintingRun, 1, 0, 1},
    {"60 20;0 0 0;1;(1 0 0;0 1 0;0 0 1;)v;FadeLeft;0.3", 0, false, 0, szPaintingRun, 2, 0, 1},
    {"60 20;;();", 0, false, 0, szPaintingRun, 0, 0, 0},
    {"60 20;0 0 0;2;();Stop;0.25", 0, false, 0, szPaintingRun, 0, 0, 1},
    {"60;;();", 0, false, -120, "^OperandCount GetOperand StringLength GetString PopOperands $", 0, 0, 0},
    {"60 20;;(1 0 0;);SlantUp;1e308", 0, false, -120,
     "^OperandCount GetOperand StringLength GetString PopOperands CurrentPoint GSave PathLength CurrentPoint "
     "GetPath NewPath ((MoveTo|LineTo|CurveTo|ClosePath) )*GRestore $",
     0, 0, 0},
    {"60 20;;();", 7, false, 7, "^OperandCount GetOperand PopOperands $", 0, 0, 0},
    {"", 0, true, -1, "^OperandCount $", 0, 0, 0},
};

std::string JoinedNames(const CRecordingHost& host) {
  std::string joined;
  for (const std::string& name : host.CallNames()) joined += name + " ";
  return joined;
}

size_t Count(const std::vector<std::string>& names, const std::string& name) {
  size_t n = 0;
  for (const std::string& each : names) n += each == name;
  return n;
}

class HostGuide : public CommandTest {
protected:
  // Runs the case on the outline path, entering through record.
  int RunCase(const CRunCase& c, HOST* record) {
    Prepare(c.params);
    host.SetPath(OutlinePath());
    if (c.bEmptyStack) host.m_Operands.Reset({});
    host.m_nGetOperandResult = c.nGetOperandResult;
    m_Before = host.m_State;
    return m_pfnEntry(record);
  }
};
PATHTEST_BOTH_REACHES(HostGuide);

TEST_P(HostGuide, EveryRunCallsInTheOrderTheGuideGives) {
  const HOST record = *pHOST;
  for (const CRunCase& c : aRunCases) {
    EXPECT_EQ(RunCase(c, pHOST), c.nResult) << c.params;
    EXPECT_EQ(std::memcmp(&record, pHOST, sizeof record), 0) << c.params << ": the record was written";
    const std::string joined = JoinedNames(host);
    EXPECT_TRUE(std::regex_search(joined, std::regex(c.order))) << c.params << ": " << joined;
    const std::vector<std::string> names = host.CallNames();
    EXPECT_EQ(Count(names, "Clip"), c.nBands) << c.params;
    EXPECT_EQ(Count(names, "Stroke"), c.nOutlines) << c.params;
    EXPECT_EQ(c.nBands ? 0 : Count(names, "Fill"), c.nSolidFills) << c.params;
    ExpectHostStateKept();
  }
}

// y grows upward and the box hangs down from the current point: a box 200
// by 100 at (20, 220) takes the source rectangle to x 20 to 220 and y 120 to
// 220; the plain effect keeps its 10 by 5, hanging from the point. The move
// that set the current point is mapped too and comes back last, starting no
// segment.
TEST_P(HostGuide, TheBoxHangsDownFromTheCurrentPointAndItsMoveComesBackMapped) {
  const struct {
    const char* params;
    double right, bottom;
  } cases[] = {{"200 100;;(1 0 0;);;", 30, 215},
               {"200 100;;(1 0 0;);SlantUp;0.5", 220, 120},
               {"200 100;;(1 0 0;);FadeUp;0.4", 220, 120}};
  for (const auto& c : cases) {
    Prepare(c.params, 20, 220);
    std::vector<HOSTPATH> path = SourcePath();
    path.push_back(MakeElement('m', 20, 220));
    host.SetPath(path);
    ASSERT_EQ(Enter(), 0) << c.params;
    std::vector<CHostCall> drawn;  // the bent path: from the NewPath to the first paint
    bool bIn = false;
    for (const CHostCall& call : host.Calls()) {
      if (call.name == "NewPath" && drawn.empty()) bIn = true;
      else if (call.name == "GSave" && bIn) break;
      else if (bIn) drawn.push_back(call);
    }
    ASSERT_GE(drawn.size(), 3u) << c.params;
    ASSERT_EQ(drawn.back().name, "MoveTo") << c.params << ": the current point's move comes back last";
    EXPECT_NE(drawn[drawn.size() - 2].name, "MoveTo") << c.params;
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (size_t i = 0; i + 1 < drawn.size(); ++i)
      for (size_t k = 0; k + 1 < drawn[i].args.size(); k += 2) {
        left = std::min(left, drawn[i].args[k]), right = std::max(right, drawn[i].args[k]);
        bottom = std::min(bottom, drawn[i].args[k + 1]), top = std::max(top, drawn[i].args[k + 1]);
      }
    EXPECT_NEAR(left, 20, 1e-9) << c.params;
    EXPECT_NEAR(top, 220, 1e-9) << c.params << ": the box's top is at the current point";
    EXPECT_NEAR(right, c.right, 1e-9) << c.params;
    EXPECT_NEAR(bottom, c.bottom, 1e-9) << c.params << ": the box hangs down, y growing upward";
  }
}

TEST_P(HostGuide, RunsUseEveryListedOperationAndNoOtherSlot) {
  std::set<std::string> used;
  for (const CRunCase& c : aRunCases) {
    RunCase(c, pHOST);
    for (const std::string& name : host.CallNames()) used.insert(name);
  }
  std::set<std::string> listed;
  for (int slot = 0; slot < nHostSlots; ++slot)
    if (hostrecord::OperationName(slot)) listed.insert(hostrecord::OperationName(slot));
  EXPECT_EQ(listed.size(), 20u);
  EXPECT_EQ(used, listed);
}

TEST_P(HostGuide, TheTopOperandIsTakenAndTheOnesBelowStay) {
  Prepare("60 20;;();");
  host.m_Operands.Reset({"below", "60 20;;();"});
  EXPECT_EQ(Enter(), 0);
  EXPECT_EQ(host.m_Operands.Texts(), std::vector<std::string>{"below"});
  const std::vector<std::string> texts = host.CallTexts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[1], "GetOperand(1)") << "index 0 is the bottom of the stack";
}

// A record that hands every call on to the recording host's and answers 99,
// except for GetOperand, whose answer it passes back.
HOST* pAnsweredHost = nullptr;

template <auto Slot>
struct CAnswer99;

template <class... A, int (*HOST::*Slot)(A...)>
struct CAnswer99<Slot> {
  static int Call(A... args) {
    const int result = (pAnsweredHost->*Slot)(args...);
    if constexpr (std::is_same_v<decltype(Slot), decltype(&HOST::GetOperand)>)
      if constexpr (Slot == &HOST::GetOperand) return result;
    return 99;
  }
};

TEST_P(HostGuide, OnlyGetOperandsResultIsLookedAt) {
  HOST answering = *pHOST;
  pAnsweredHost = pHOST;
#define PATHTEST_ANSWER_99(name, slot, parameters) answering.name = &CAnswer99<&HOST::name>::Call;
  PATHTEST_HOST_OPERATIONS(PATHTEST_ANSWER_99)
#undef PATHTEST_ANSWER_99
  for (const CRunCase& c : aRunCases) {
    RunCase(c, pHOST);
    const std::vector<std::string> plain = host.CallTexts();
    EXPECT_EQ(RunCase(c, &answering), c.nResult) << c.params;
    EXPECT_TRUE(SameCalls(host.CallTexts(), plain)) << c.params;
    ExpectHostStateKept();
  }
}

}  // namespace

namespace {

int Misuse() { return -1; }
int Kept() { return 0; }

// The header's fill of the reserved slots reaches every slot that no
// operation has, and none that an operation has.
TEST(HostHeader, FillsEveryReservedSlotAndNoOperation) {
  HOST record;
  HOSTPROC* const slots = reinterpret_cast<HOSTPROC*>(&record);
  for (int i = 0; i < PATHTEST_HOST_SLOTS; ++i) slots[i] = Kept;
  PATHTEST_HOST_FILL_RESERVED(record, Misuse);
  std::set<int> operations;
#define PATHTEST_OPERATION_SLOT(name, slot, parameters) operations.insert(slot);
  PATHTEST_HOST_OPERATIONS(PATHTEST_OPERATION_SLOT)
#undef PATHTEST_OPERATION_SLOT
  for (int i = 0; i < PATHTEST_HOST_SLOTS; ++i)
    EXPECT_EQ(slots[i], operations.count(i) ? HOSTPROC(Kept) : HOSTPROC(Misuse)) << "slot " << i;
}

}  // namespace
