#ifndef PATHTEST_TESTS_SUPPORT_HOST_FIXTURE_H
#define PATHTEST_TESTS_SUPPORT_HOST_FIXTURE_H

// A test with a recording host that prints the host's call log when the test
// fails, and fails it when a call reached a slot that must not be used.

#include <gtest/gtest.h>

#include <iostream>

#include "hosts/recording_host.h"

class HostTest : public ::testing::Test {
protected:
  void TearDown() override {
    EXPECT_TRUE(host.m_Problems.empty()) << "the host saw misuse";
    if (HasFailure()) std::cerr << host.LogText();
  }

  CRecordingHost host;
  HOST* pHOST = host.Record();
};

#endif
