/*
 * Checks setting members of an object by name with a value whose type is known only at run time. A
 * Reflectable class lists its members in ReflectMembers; SetValue then looks among the fields and
 * SetProperty among the properties. Both return whether they assigned something, and they refuse
 * an unknown name or a value of another type without converting it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/reflection.h"

namespace {

using namespace Zenfold::Reflection;

class Sample : public Reflectable {
 public:
  std::int32_t count() const { return _count; }
  const std::string& label() const { return _label; }
  double ratio() const { return _ratio; }
  float scale() const { return _scale; }

  std::int32_t Level = 0;  // property storage
  std::string Title = "t";
  double Speed = 0;
  std::int32_t Fixed = 9;  // read-only property

  // Fields are bound to the private members themselves, while properties go through a setter that
  // captures this, so the list must not be used after the object is gone.
  void ReflectMembers(MemberList& m) override {
    m.Field("_count", _count);
    m.Field("_label", _label);
    m.Field("_ratio", _ratio);
    m.Field("_scale", _scale);
    m.Property<std::int32_t>("Level", [this](const std::int32_t& v) { Level = v; });
    m.Property<std::string>("Title", [this](const std::string& v) { Title = v; });
    m.Property<double>("Speed", [this](const double& v) { Speed = v; });
    // A null setter marks the property as read-only.
    m.Property<std::int32_t>("Fixed", nullptr);
  }

 private:
  std::int32_t _count = 1;
  std::string _label = "old";
  double _ratio = 0.5;
  float _scale = 2;
};

TEST(Reflection, SetValueAssignsOnlyFieldsOfTheValuesType) {
  struct Case {
    const char* name;
    Value data;
    bool set;
    std::int32_t count;
    std::string label;
    double ratio;
  };
  // Each case states the expected value of the three settable fields, so a write that lands in the
  // wrong member shows up too.
  const Case cases[] = {
      {"_count", std::int32_t{7}, true, 7, "old", 0.5},
      {"_label", std::string("new"), true, 1, "new", 0.5},
      {"_label", std::monostate{}, true, 1, "", 0.5},   // a string takes none
      {"_ratio", 1.25, true, 1, "old", 1.25},
      {"_count", 7.0, false, 1, "old", 0.5},            // a double is no int32
      {"_count", std::monostate{}, false, 1, "old", 0.5},
      {"_ratio", std::int32_t{3}, false, 1, "old", 0.5},
      {"_label", std::int32_t{3}, false, 1, "old", 0.5},
      {"_scale", 3.0, false, 1, "old", 0.5},            // a float field is never set
      {"_missing", std::int32_t{3}, false, 1, "old", 0.5},
      {"Level", std::int32_t{3}, false, 1, "old", 0.5},  // a property is no field
  };
  for (const Case& c : cases) {
    // A fresh object per case keeps an earlier assignment from hiding a missing one.
    Sample s;
    EXPECT_EQ(SetValue(c.name, c.data, s), c.set) << c.name;
    EXPECT_EQ(s.count(), c.count) << c.name;
    EXPECT_EQ(s.label(), c.label) << c.name;
    EXPECT_EQ(s.ratio(), c.ratio) << c.name;
    EXPECT_EQ(s.scale(), 2.f) << c.name;
    EXPECT_EQ(s.Level, 0) << c.name;
  }
}

TEST(Reflection, SetPropertyNeedsAWritablePropertyOfTheValuesType) {
  Sample s;
  EXPECT_TRUE(SetProperty("Level", std::int32_t{4}, s));
  EXPECT_TRUE(SetProperty("Title", std::string("hero"), s));
  EXPECT_TRUE(SetProperty("Speed", 2.5, s));
  EXPECT_EQ(s.Level, 4);
  EXPECT_EQ(s.Title, "hero");
  EXPECT_EQ(s.Speed, 2.5);
  // As with string fields, the empty value is accepted by a string property and clears it.
  EXPECT_TRUE(SetProperty("Title", std::monostate{}, s));
  EXPECT_EQ(s.Title, "");

  EXPECT_FALSE(SetProperty("Fixed", std::int32_t{1}, s));  // read-only
  EXPECT_EQ(s.Fixed, 9);
  EXPECT_FALSE(SetProperty("Level", std::string("4"), s));
  EXPECT_FALSE(SetProperty("_count", std::int32_t{4}, s));  // a field is no property
  EXPECT_EQ(s.count(), 1);
  EXPECT_EQ(s.Level, 4);
}

}  // namespace
