#ifndef PATHTEST_HOSTS_OPERAND_STACK_H
#define PATHTEST_HOSTS_OPERAND_STACK_H

// A host's operand stack of strings, handed out through opaque handles as the
// HOST record's operand operations do.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "pathtest/host.h"

class COperandStack {
public:
  // The code for an index outside the stack, or a pop of more than it holds.
  static constexpr int nRangeError = 2;
  // The code for a handle the stack never handed out.
  static constexpr int nHandleError = 3;

  explicit COperandStack(HOSTHANDLE hFirst) : m_hFirst(hFirst), m_hNext(hFirst) {}

  void Push(const std::string& text) { m_Texts.push_back(text); }
  // Replaces the whole stack and hands out handles from the first one again,
  // so that a run on the stack logs the same calls as one on a new stack.
  void Reset(const std::vector<std::string>& texts);
  // Bottom first.
  const std::vector<std::string>& Texts() const { return m_Texts; }
  size_t size() const { return m_Texts.size(); }
  bool empty() const { return m_Texts.empty(); }

  int GetOperand(int index, HOSTHANDLE* out);
  int StringLength(HOSTHANDLE h, int* length) const;
  // Copies at most length bytes of the string, without a terminator.
  int GetString(HOSTHANDLE h, char* buffer, int length, int* written) const;
  int Pop(int n);

private:
  std::vector<std::string> m_Texts;
  std::map<HOSTHANDLE, std::string> m_Handles;
  HOSTHANDLE m_hFirst;
  HOSTHANDLE m_hNext;
};

#endif
