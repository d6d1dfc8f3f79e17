/*
 * Each call builds a new MemberList from the object, finds the member by kind and name, checks the
 * value's type and only then runs the stored setter. Field setters hold references into the
 * object, so a list must not outlive it.
 */
#include "util/reflection.h"

namespace Zenfold::Reflection {

void MemberList::Add(Kind kind, std::string_view name, Type type, std::function<void(const Value&)> set) {
  members_.push_back({kind, std::string(name), type, std::move(set)});
}

// The first match wins if a name is listed twice. The pointer goes into members_, so a later Add
// may invalidate it.
const MemberList::Member* MemberList::Find(Kind kind, std::string_view name) const {
  for (const Member& m : members_)
    if (m.kind == kind && m.name == name) return &m;
  return nullptr;
}

namespace {

// Must agree with MemberList::Assign and AssignThrough, whose std::get throws on another type.
// Nothing is converted: an int32 5 is refused for a double member.
bool Accepts(MemberList::Type type, const Value& data) {
  switch (type) {
    case MemberList::Type::Int32: return std::holds_alternative<std::int32_t>(data);
    case MemberList::Type::Double: return std::holds_alternative<double>(data);
    case MemberList::Type::String:
      return std::holds_alternative<std::string>(data) || std::holds_alternative<std::monostate>(data);
    case MemberList::Type::Other: return false;
  }
  return false;
}

bool Set(MemberList::Kind kind, std::string_view name, const Value& data, Reflectable& type) {
  MemberList members;
  type.ReflectMembers(members);
  const MemberList::Member* member = members.Find(kind, name);
  // A read-only property has an empty set, and calling that would throw.
  if (!member || !member->set || !Accepts(member->type, data)) return false;
  member->set(data);
  return true;
}

}  // namespace

bool SetValue(std::string_view propertyName, const Value& data, Reflectable& type) {
  return Set(MemberList::Kind::Field, propertyName, data, type);
}

bool SetProperty(std::string_view propertyName, const Value& data, Reflectable& type) {
  return Set(MemberList::Kind::Property, propertyName, data, type);
}

}  // namespace Zenfold::Reflection
