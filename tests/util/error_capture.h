// Collects what the helpers report through UtilLogError during one test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/util_log.h"

class ErrorCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Zenfold::SetUtilErrorHandler([this](std::string_view message) { errors.emplace_back(message); });
  }
  void TearDown() override { Zenfold::SetUtilErrorHandler({}); }

  std::vector<std::string> errors;
};
