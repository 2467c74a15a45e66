// A host may end the thread a run is on from inside one of its operations,
// by pthread_exit or by cancelling it while it blocks: the thread ends as
// the host expects, the command's saves are restored on the way out, and the
// process goes on.

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/command_fixture.h"
#include "tests/plugin/lone_run.h"
#include "tests/plugin/slot_hook.h"

namespace {

enum class EEnd { Exit, Cancel };

const char* EndName(EEnd end) { return end == EEnd::Exit ? "pthread_exit" : "pthread_cancel"; }

// What the worker's host looked like when its thread ended.
struct COutcome {
  std::vector<std::string> calls;
  bool bReturned = false;
  bool bStateKept = false;
  size_t nSaved = 0;
};

int nExitValue = 0;
std::atomic<bool> bBlocked{false};

void ExitThread() { pthread_exit(&nExitValue); }

void Block() {
  bBlocked = true;
  for (;;) pause();
}

struct CWorker {
  const CSlotHook* pHook;
  EEnd end;
  PLUGINENTRY pfnEntry;
  COutcome outcome;
};

const CLoneRun run{"200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantDown;0.5", 10, 200, 30};

void* Work(void* pArgument) {
  CWorker& worker = *static_cast<CWorker*>(pArgument);
  CRecordingHost host;
  run.Prepare(host);
  const CHostState before = host.m_State;
  // Runs however the thread ends, while the host is still there.
  struct CReport {
    CRecordingHost& host;
    const CHostState& before;
    COutcome& outcome;
    ~CReport() {
      outcome.calls = host.CallTexts();
      outcome.bStateKept = host.m_State == before;
      outcome.nSaved = host.m_Saved.size();
    }
  } report{host, before, worker.outcome};
  HOST record = worker.pHook->Hooked(*host.Record(), worker.end == EEnd::Exit ? ExitThread : Block);
  worker.pfnEntry(&record);
  worker.outcome.bReturned = true;
  return nullptr;
}

size_t Count(const std::vector<std::string>& calls, const std::string& text) {
  size_t n = 0;
  for (const std::string& c : calls) n += c == text;
  return n;
}

std::string Joined(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& c : calls) text += "  " + c + "\n";
  return text;
}

// Before the operand is read, inside the outer save, and inside the fill's
// and the outline's own saves.
const CSlotHook aHooks[] = {
    PATHTEST_SLOT_HOOK(GetString), PATHTEST_SLOT_HOOK(GetPath), PATHTEST_SLOT_HOOK(Clip),
    PATHTEST_SLOT_HOOK(Fill),      PATHTEST_SLOT_HOOK(SetLineWidth),
};

class UnwindTest : public CommandTest {};

TEST_P(UnwindTest, AThreadEndedInsideAHostCallEndsWithEverySaveRestored) {
  for (const CSlotHook& hook : aHooks)
    for (EEnd end : {EEnd::Exit, EEnd::Cancel}) {
      const std::string where = std::string(EndName(end)) + " in " + hook.szSlot;
      CWorker worker{&hook, end, m_pfnEntry, {}};
      bBlocked = false;
      pthread_t thread;
      ASSERT_EQ(pthread_create(&thread, nullptr, Work, &worker), 0);
      if (end == EEnd::Cancel) {
        // Blocks for good once there; waiting is bounded only so that a run
        // that never gets there fails instead of hanging.
        for (int i = 0; i < 10000 && !bBlocked; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(bBlocked) << where << ": the worker never blocked";
        ASSERT_EQ(pthread_cancel(thread), 0);
      }
      void* pResult = nullptr;
      ASSERT_EQ(pthread_join(thread, &pResult), 0);

      EXPECT_EQ(pResult, end == EEnd::Exit ? static_cast<void*>(&nExitValue) : PTHREAD_CANCELED)
          << where << ": the thread did not end as the host ended it";
      EXPECT_FALSE(worker.outcome.bReturned) << where << ": the command returned";
      const std::vector<std::string>& calls = worker.outcome.calls;
      EXPECT_TRUE(!calls.empty() && calls.back().rfind(hook.szSlot, 0) == 0 ||
                  calls.back() == "GRestore()")
          << where << ": the run went on after the host call\n" << Joined(calls);
      EXPECT_EQ(Count(calls, "GSave()"), Count(calls, "GRestore()"))
          << where << ": every GSave gets its GRestore\n" << Joined(calls);
      EXPECT_EQ(worker.outcome.nSaved, 0u) << where << ": saves left on the host";
      EXPECT_TRUE(worker.outcome.bStateKept) << where << ": the host's graphics state changed";
    }
}

PATHTEST_BOTH_REACHES(UnwindTest);

}  // namespace
