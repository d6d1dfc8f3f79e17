// Setting a member of an object by its name, for tools that fill objects from
// text. C++ has no run-time reflection, so a class lists the members it lets
// be set in ReflectMembers: its non-public fields (SetValue) and its public
// properties (SetProperty), each with its type.
//
// Only int32, string and double members take a value, and only a value of
// exactly that type (a string member also takes none, which empties it).
// Members of other types are listed so that a name finds them, and are left
// unchanged. A name that is not listed changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Zenfold {

namespace Reflection {

// None, an int32, a string or a double.
using Value = std::variant<std::monostate, std::int32_t, std::string, double>;

class MemberList {
 public:
  enum class Kind { Field, Property };
  // Type of a member: the three settable ones, or any other.
  enum class Type { Int32, String, Double, Other };

  // A non-public field.
  template <class T>
  void Field(std::string_view name, T& field) {
    Add(Kind::Field, name, TypeOf<T>(), [&field](const Value& v) { Assign(field, v); });
  }
  // A public property with a setter; a read-only property passes none.
  template <class T>
  void Property(std::string_view name, std::function<void(const T&)> setter) {
    std::function<void(const Value&)> set;
    if (setter) set = [setter = std::move(setter)](const Value& v) { AssignThrough<T>(setter, v); };
    Add(Kind::Property, name, TypeOf<T>(), std::move(set));
  }

  struct Member {
    Kind kind;
    std::string name;
    Type type;
    std::function<void(const Value&)> set;  // empty: read-only
  };
  const Member* Find(Kind kind, std::string_view name) const;

 private:
  template <class T>
  static constexpr Type TypeOf() {
    if constexpr (std::is_same_v<T, std::int32_t>) return Type::Int32;
    else if constexpr (std::is_same_v<T, std::string>) return Type::String;
    else if constexpr (std::is_same_v<T, double>) return Type::Double;
    else return Type::Other;
  }
  template <class T>
  static void Assign(T& field, const Value& v) {
    if constexpr (TypeOf<T>() == Type::String) {
      if (std::holds_alternative<std::monostate>(v)) field.clear();
      else field = std::get<std::string>(v);
    } else if constexpr (TypeOf<T>() != Type::Other) {
      field = std::get<T>(v);
    }
  }
  template <class T>
  static void AssignThrough(const std::function<void(const T&)>& setter, const Value& v) {
    if constexpr (TypeOf<T>() == Type::String) {
      setter(std::holds_alternative<std::monostate>(v) ? std::string() : std::get<std::string>(v));
    } else if constexpr (TypeOf<T>() != Type::Other) {
      setter(std::get<T>(v));
    }
  }
  void Add(Kind kind, std::string_view name, Type type, std::function<void(const Value&)> set);

  std::vector<Member> members_;
};

// A class whose members can be set by name.
class Reflectable {
 public:
  virtual ~Reflectable() = default;
  virtual void ReflectMembers(MemberList& members) = 0;
};

// Sets the non-public field `propertyName` of `type` to `data`. True when it
// was set; false (and nothing changed) when there is no such field, its type
// takes no value or `data` is not of its type.
bool SetValue(std::string_view propertyName, const Value& data, Reflectable& type);
// The same for a public property, which must also be writable.
bool SetProperty(std::string_view propertyName, const Value& data, Reflectable& type);

}  // namespace Reflection

}  // namespace Zenfold
