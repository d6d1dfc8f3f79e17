#include "util/text_format.h"

#include <gtest/gtest.h>

namespace {

using Zenfold::FormatText;

TEST(FormatTextTest, FillsNumberedArgumentsInOnePass) {
  struct Case { const char* format; std::vector<std::string> args; const char* expected; };
  const std::vector<Case> cases = {
      {"{0} で良いですか?", {"勇者"}, "勇者 で良いですか?"},
      {"HP:{0}", {"150"}, "HP:150"},
      {"Name:{0}", {""}, "Name:"},
      {"{0}-{1}-{0}", {"a", "b"}, "a-b-a"},
      // An argument is never read as a format.
      {"{0}{1}", {"{1}", "x"}, "{1}x"},
      // What is not an argument stays as written.
      {"{2} {x} { {0", {"a"}, "{2} {x} { {0"},
      {"{}", {"a"}, "{}"},
  };
  for (const Case& k : cases) EXPECT_EQ(FormatText(k.format, k.args), k.expected) << k.format;
}

TEST(FormatTextTest, IndicesTooLongToBeArgumentsStayWithoutThrowing) {
  // An index past what fits in an unsigned long once made the formatter throw.
  const std::string huge = "{99999999999999999999999999}";
  EXPECT_EQ(FormatText(huge + "{0}", {"a"}), huge + "a");
  EXPECT_EQ(FormatText("{0000}", {"a"}), "{0000}");
  EXPECT_EQ(FormatText("{000}", {"a"}), "a");
}

}  // namespace
