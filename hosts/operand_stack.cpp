/*
 * Hands out handles to copies of the strings, so a handle still reads after its operand is popped,
 * until Reset drops it.
 */
#include "hosts/operand_stack.h"

#include <algorithm>
#include <cstring>

void COperandStack::Reset(const std::vector<std::string>& texts) {
  m_Texts = texts;
  m_Handles.clear();
  m_hNext = m_hFirst;
}

int COperandStack::GetOperand(int index, HOSTHANDLE* out) {
  if (index < 0 || size_t(index) >= m_Texts.size()) return nRangeError;
  // Asking twice for one index gives two handles: from a first handle of 1, they are 1 and 2.
  const HOSTHANDLE h = m_hNext++;
  m_Handles[h] = m_Texts[size_t(index)];
  *out = h;
  return 0;
}

int COperandStack::StringLength(HOSTHANDLE h, int* length) const {
  const auto it = m_Handles.find(h);
  if (it == m_Handles.end()) return nHandleError;
  *length = int(it->second.size());
  return 0;
}

int COperandStack::GetString(HOSTHANDLE h, char* buffer, int length, int* written) const {
  const auto it = m_Handles.find(h);
  if (it == m_Handles.end()) return nHandleError;
  const int n = std::min(length, int(it->second.size()));
  if (n > 0) std::memcpy(buffer, it->second.data(), size_t(n));
  if (written) *written = n;
  return 0;
}

int COperandStack::Pop(int n) {
  if (n < 0 || size_t(n) > m_Texts.size()) return nRangeError;
  // The top is the vector's end: popping 2 of 5 leaves the bottom 3.
  m_Texts.resize(m_Texts.size() - size_t(n));
  return 0;
}
