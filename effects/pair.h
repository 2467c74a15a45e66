/*
 * Pairs a key with a value.
 */
#ifndef PATHTEST_EFFECTS_PAIR_H
#define PATHTEST_EFFECTS_PAIR_H

template <class K, class V>
class CPair {
public:
  /* Pointer members stay uninitialised until they are assigned. */
  CPair() {}
  ~CPair() {}

  K m_Key;
  V m_Value;
};

#endif
