#ifndef PATHTEST_TESTS_SUPPORT_OPERAND_CHECKS_H
#define PATHTEST_TESTS_SUPPORT_OPERAND_CHECKS_H

// The operand slots of a host's record, checked alike for every host: both
// keep their operands in the same operand stack and hand them out through it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/operand_stack.h"
#include "pathtest/host.h"

// After "bottom" and then "top" were pushed: the count, the top's handle,
// length and text, a pop, and the stack's errors for an index, a handle and
// a pop it cannot serve. texts() gives the texts left on the host's stack.
template <class Texts>
void ExpectOperandsGoThroughHandles(HOST* h, Texts texts) {
  int count = 0;
  h->OperandCount(&count);
  ASSERT_EQ(count, 2);
  HOSTHANDLE handle = 0;
  ASSERT_EQ(h->GetOperand(1, &handle), 0);
  int length = 0;
  ASSERT_EQ(h->StringLength(handle, &length), 0);
  ASSERT_EQ(length, 3);
  char text[4] = {};
  ASSERT_EQ(h->GetString(handle, text, length, nullptr), 0);
  EXPECT_STREQ(text, "top");
  EXPECT_EQ(h->PopOperands(1), 0);
  EXPECT_EQ(texts(), std::vector<std::string>{"bottom"});
  EXPECT_EQ(h->GetOperand(1, &handle), COperandStack::nRangeError) << "past the top";
  EXPECT_EQ(h->StringLength(handle + 50, &length), COperandStack::nHandleError) << "no such handle";
  EXPECT_EQ(h->PopOperands(2), COperandStack::nRangeError) << "more than the stack holds";
}

#endif
