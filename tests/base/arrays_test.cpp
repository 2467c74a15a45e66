/*
 * Checks how CArray stores, grows and guards its elements, and how NextGap rounds. An array is
 * built from a starting capacity and a growth step; Add fills the next slot and Resize enlarges
 * the storage, both answering 1 when they did something and 0 when not. The tests read m_pData and
 * m_nMaxSize directly, because the checked accessors stop the program for a slot past the count.
 * The last test relies on that stop and matches the text of the failed assertion.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "base/arrays.h"
#include "base/color.h"

namespace {

// Capacity is not count: three slots exist and hold black before the first Add, so the slots are
// read through m_pData, where an index at or past the count is allowed.
TEST(Array, StartsEmptyWithBlackSlots) {
  CArray<CColor> array(3, 3);
  EXPECT_EQ(array.GetCount(), 0u);
  EXPECT_EQ(array.m_nMaxSize, 3u);
  EXPECT_EQ(array.m_nGrowStep, 3u);
  for (unsigned int i = 0; i < 3; ++i) EXPECT_EQ(array.m_pData[i].red, 0) << "slot " << i;
}

// Storage grows when an Add finds it full. Element 4 meets a capacity of 3, is short by 1, and
// that is rounded up to the step of 3, giving 6; element 7 takes it to 9 the same way.
TEST(Array, GrowsByWholeStepsAndElementsKeepTheirSlots) {
  CArray<CColor> array(3, 3);
  const struct {
    int element;
    unsigned int capacity;
  } steps[] = {{1, 3}, {2, 3}, {3, 3}, {4, 6}, {5, 6}, {6, 6}, {7, 9}};
  for (const auto& s : steps) {
    CColor c;
    c.red = s.element;
    ASSERT_EQ(array.Add(c), 1) << "Add of element " << s.element;
    EXPECT_EQ(array.GetCount(), static_cast<unsigned int>(s.element));
    EXPECT_EQ(array.m_nMaxSize, s.capacity) << "after element " << s.element;
  }
  for (unsigned int i = 0; i < array.GetCount(); ++i) {
    EXPECT_EQ(array[i].red, i + 1) << "slot " << i;
    // Equal addresses show that both accessors give the slot itself and not a copy, so writing
    // through either changes the array.
    EXPECT_EQ(&array[i], &array.GetAt(i));
  }
  const CArray<CColor>& view = array;
  for (unsigned int i = 0; i < view.GetCount(); ++i) {
    EXPECT_EQ(&view[i], &array[i]) << "a const array reads slot " << i << " in place";
    EXPECT_EQ(&view.GetAt(i), &array[i]) << "a const array reads slot " << i << " in place";
  }
  // Seven elements in a capacity of 9 leave slots 7 and 8 spare; growth must fill them as
  // construction does.
  EXPECT_EQ(array.m_pData[7].red, 0) << "unused slots hold black";
  EXPECT_EQ(array.m_pData[8].red, 0) << "unused slots hold black";
}

// A growth step of 0 makes the capacity final. A refused Add reports 0 and leaves count, storage
// and earlier elements as they were, so a caller has to look at the result to notice the loss.
TEST(Array, FixedCapacityRefusesTheThirdAdd) {
  CArray<CColor> array(2, 0);
  EXPECT_EQ(array.Add(CColor(0.1)), 1);
  EXPECT_EQ(array.Add(CColor(0.2)), 1);
  CColor* const pData = array.m_pData;
  EXPECT_EQ(array.Add(CColor(0.3)), 0);
  EXPECT_EQ(array.GetCount(), 2u);
  EXPECT_EQ(array.m_nMaxSize, 2u);
  EXPECT_EQ(array.m_pData, pData) << "the storage is kept";
  EXPECT_EQ(array[1].red, 0.2);
}

// With no storage to start from, the shortfall of 1 is rounded to one step of 4.
TEST(Array, ZeroCapacityGrowsOnFirstAdd) {
  CArray<CColor> array(0, 4);
  EXPECT_EQ(array.m_nMaxSize, 0u);
  EXPECT_EQ(array.Add(CColor(0.5)), 1);
  EXPECT_EQ(array.m_nMaxSize, 4u);
  EXPECT_EQ(array.GetCount(), 1u);
  EXPECT_EQ(array[0].green, 0.5);
}

// A need equal to the capacity still fits, so 4 of 4 gives 0 like the smaller needs. The 0 here
// means that nothing had to change, not that an allocation failed.
TEST(Array, ResizeWithinCapacityChangesNothing) {
  CArray<CColor> array(4, 2);
  CColor* const pData = array.m_pData;
  for (unsigned int need : {0u, 3u, 4u}) {
    EXPECT_EQ(array.Resize(need, 0), 0) << "need " << need;
    EXPECT_EQ(array.m_pData, pData) << "need " << need;
    EXPECT_EQ(array.m_nMaxSize, 4u) << "need " << need;
  }
}

// The shortfall is rounded, not the total, so a capacity need not be a multiple of the step: 4
// becomes 7, then 16, with a step of 3.
TEST(Array, ResizeRoundsTheShortfallToWholeSteps) {
  CArray<CColor> array(4, 3);
  EXPECT_EQ(array.Resize(5, 0), 1);
  EXPECT_EQ(array.m_nMaxSize, 7u) << "4 + shortfall 1 rounded to 3";
  EXPECT_EQ(array.Resize(14, 0), 1);
  EXPECT_EQ(array.m_nMaxSize, 16u) << "7 + shortfall 7 rounded to 9";
  EXPECT_EQ(array.GetCount(), 0u) << "Resize never changes the count";
}

// The second argument of Resize is the number of slots to leave free in front: old slot i lands in
// i + 2. The capacity goes from 3 to 5, 0.1 moves from slot 0 to 2 and 0.3 from slot 2 to 4, while
// slots 0 and 1 turn black.
TEST(Array, ResizeCarriesEverySlotToItsOffset) {
  CArray<CColor> array(3, 2);
  array.Add(CColor(0.1));
  array.m_pData[2] = CColor(0.3);  // a slot beyond the count is carried too
  EXPECT_EQ(array.Resize(4, 2), 1);
  // Stops the test here on a wrong capacity, since the loop below would read past the storage.
  ASSERT_EQ(array.m_nMaxSize, 5u);
  const double want[] = {0, 0, 0.1, 0, 0.3};
  for (unsigned int i = 0; i < 5; ++i) EXPECT_EQ(array.m_pData[i].red, want[i]) << "slot " << i;
}

// The need does not include the offset: asking for 4 gives exactly 4 slots, so old slot 2 would
// land in slot 4 and is lost. A caller who shifts elements must ask for room for the offset too.
TEST(Array, ResizeDropsOldSlotsThatNoLongerFitAfterTheOffset) {
  CArray<CColor> array(3, 1);
  for (int i = 0; i < 3; ++i) array.m_pData[i] = CColor(i + 1);
  EXPECT_EQ(array.Resize(4, 2), 1);
  ASSERT_EQ(array.m_nMaxSize, 4u);
  const double want[] = {0, 0, 1, 2};
  for (unsigned int i = 0; i < 4; ++i) EXPECT_EQ(array.m_pData[i].red, want[i]) << "slot " << i;
}

TEST(Array, WorksWithPlainNumbers) {
  CArray<int> array(1, 2);
  EXPECT_EQ(array.m_pData[0], 0) << "slots start as the element made from 0";
  array.Add(5);
  array.Add(6);
  ASSERT_EQ(array.m_nMaxSize, 3u);
  EXPECT_EQ(array[0], 5);
  EXPECT_EQ(array[1], 6);
  EXPECT_EQ(array.m_pData[2], 0);
}

// A member-wise copy would leave two arrays pointing at the same m_pData.
TEST(Array, CannotBeCopiedOrAssigned) {
  EXPECT_FALSE(std::is_copy_constructible<CArray<CColor>>::value);
  EXPECT_FALSE(std::is_copy_assignable<CArray<CColor>>::value);
}

// A need of 0 stays 0 and an exact multiple is not raised: 12 by 4 stays 12, while 11 by 4 becomes
// 12.
TEST(NextGap, RoundsUpToAMultipleOfTheStep) {
  const struct {
    unsigned int need, step, gap;
  } cases[] = {{1, 3, 3}, {3, 3, 3}, {4, 3, 6}, {0, 5, 0}, {7, 1, 7}, {11, 4, 12}, {12, 4, 12}};
  for (const auto& c : cases)
    EXPECT_EQ(NextGap(c.need, c.step), c.gap) << "NextGap(" << c.need << ", " << c.step << ")";
}

using ArrayDeathTest = ::testing::Test;

// Each death statement runs in a child process, so the array here is still usable for the next
// one. The pattern leaves the line number open but fixes the file, the condition and the
// compiler's spelling of NULL, so rewording the assertion means changing it here too.
TEST_F(ArrayDeathTest, GetAtStopsOutsideTheElementsInUse) {
  const char* const message =
      "base/arrays.h:[0-9]+: .*Assertion `m_nMaxSize > 0 && m_pData != __null && pos < m_nSize' "
      "failed";
  CArray<CColor> array(3, 3);
  array.Add(CColor(1));
  EXPECT_DEATH(array.GetAt(1), message) << "past the count, inside the capacity";
  EXPECT_DEATH(array[3], message) << "past the capacity";
  CArray<CColor> none(0, 0);
  EXPECT_DEATH(none.GetAt(0), message) << "no storage";
  const CArray<CColor>& view = array;
  EXPECT_DEATH(view.GetAt(1), message) << "read through a const array";
  EXPECT_DEATH(view[3], message) << "read through a const array";
}

}  // namespace
