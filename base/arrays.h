#ifndef PATHTEST_BASE_ARRAYS_H
#define PATHTEST_BASE_ARRAYS_H

// A growable array whose capacity grows only in whole grow steps; a grow
// step of 0 makes its capacity fixed. Every slot holds a valid element: one
// never written holds the element made from 0.

#include <cassert>
#include <cstddef>

// need rounded up to a multiple of step; step must not be 0.
inline unsigned int NextGap(unsigned int need, unsigned int step) {
  if (need % step == 0) return need;
  return ((need + step) / step) * step;
}

template <class T>
class CArray {
public:
  CArray(unsigned int maxSize, unsigned int growStep)
      : m_pData(NewSlots(maxSize)), m_nSize(0), m_nMaxSize(maxSize), m_nGrowStep(growStep) {}
  ~CArray() { delete[] m_pData; }
  // The storage has one owner.
  CArray(const CArray&) = delete;
  CArray& operator=(const CArray&) = delete;

  unsigned int GetCount() const { return m_nSize; }

  // The null is the compilers' own __null, which NULL stands for, so that the
  // assertion's message reads the same whether or not the C library expands
  // the condition before quoting it.
  const T& GetAt(unsigned int pos) const {
    assert(m_nMaxSize > 0 && m_pData != __null && pos < m_nSize);
    return m_pData[pos];
  }
  T& GetAt(unsigned int pos) { return const_cast<T&>(static_cast<const CArray&>(*this).GetAt(pos)); }
  const T& operator[](unsigned int pos) const { return GetAt(pos); }
  T& operator[](unsigned int pos) { return GetAt(pos); }

  // 1 when item was appended; 0 when the array is full and cannot grow.
  int Add(const T& item) {
    if (m_nSize >= m_nMaxSize && !Resize(m_nSize + 1, 0)) return 0;
    m_pData[m_nSize] = item;
    ++m_nSize;
    return 1;
  }

  // Grows the storage to hold at least need slots, whole grow steps at a
  // time, carrying every old slot over to slot offset + i; offset must not
  // exceed need. 1 when the storage was replaced.
  int Resize(unsigned int need, unsigned int offset) {
    if (need <= m_nMaxSize || m_nGrowStep == 0) return 0;
    const unsigned int nNewMax = m_nMaxSize + NextGap(need - m_nMaxSize, m_nGrowStep);
    T* pNewData = NewSlots(nNewMax);
    const unsigned int nRoom = nNewMax - offset;
    const unsigned int nCount = m_nMaxSize < nRoom ? m_nMaxSize : nRoom;
    for (unsigned int i = 0; i < nCount; ++i) pNewData[offset + i] = m_pData[i];
    delete[] m_pData;
    m_pData = pNewData;
    m_nMaxSize = nNewMax;
    return 1;
  }

  T* m_pData;
  unsigned int m_nSize;
  unsigned int m_nMaxSize;
  unsigned int m_nGrowStep;

private:
  // count slots of the element made from 0; no storage for none.
  static T* NewSlots(unsigned int count) {
    if (count == 0) return NULL;
    T* pSlots = new T[count];
    for (unsigned int i = 0; i < count; ++i) pSlots[i] = T(0);
    return pSlots;
  }
};

#endif
