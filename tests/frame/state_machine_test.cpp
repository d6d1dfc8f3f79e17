/*
 * Checks which callbacks a state machine runs, in what order, and how its current and last states
 * move. The fixture registers three states whose callbacks write to a log and whose update results
 * come from a map, so a test steers the machine by filling the map and then calls UpdateState or
 * ChangeState. Mistakes such as a duplicate, incomplete or unknown state have to throw a
 * logic_error. The last test builds its own machine to show an owner that counts its steps in a
 * captured variable.
 */
#include "frame/state_machine.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Unregistered never gets a complete set of callbacks, so it stands for a state that the machine
// does not know.
enum class S { A = 0, B = 1, C = 2, Unregistered = 9 };

const char* Name(S s) {
  switch (s) {
    case S::A: return "A";
    case S::B: return "B";
    case S::C: return "C";
    default: return "?";
  }
}

// Records every callback as "enter A", "update A", "exit A"; each state's
// update returns what `next` says (its own state when not set).
class StateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Initialize comes before the states are added, so it accepts a state that has no callbacks
    // yet.
    machine.Initialize(S::A);
    for (S s : {S::A, S::B, S::C}) {
      machine.AddState(
          s, [this, s] { log.push_back(std::string("enter ") + Name(s)); },
          [this, s] {
            log.push_back(std::string("update ") + Name(s));
            // The map is read on each update and not at registration, so tests can redirect a
            // state after SetUp. With next[A] = B, the update of A returns B.
            const auto it = next.find(s);
            return it == next.end() ? s : it->second;
          },
          [this, s] { log.push_back(std::string("exit ") + Name(s)); });
    }
  }

  Zenfold::StateMachine<S> machine;
  std::vector<std::string> log;
  std::map<S, S> next;
};

TEST_F(StateMachineTest, InitializeRunsNoCallbackAndSetsBothStates) {
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(machine.state(), S::A);
  EXPECT_EQ(machine.lastState(), S::A);
}

TEST_F(StateMachineTest, StartRunsEnterOfTheCurrentState) {
  machine.Start();
  EXPECT_EQ(log, (std::vector<std::string>{"enter A"}));
}

TEST_F(StateMachineTest, UpdateWithoutStartNeverEntersTheFirstState) {
  // Start is a separate step: without it the first update runs with no enter before it.
  EXPECT_EQ(machine.UpdateState(), S::A);
  EXPECT_EQ(log, (std::vector<std::string>{"update A"}));
}

TEST_F(StateMachineTest, StayingNeverExits) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(machine.UpdateState(), S::A);
  EXPECT_EQ(log, (std::vector<std::string>{"update A", "update A", "update A"}));
  EXPECT_EQ(machine.lastState(), S::A);
}

TEST_F(StateMachineTest, ChangeRunsUpdateExitEnterAndTheNewUpdateOnlyNextTime) {
  next[S::A] = S::B;
  // One call runs the old update, then exit, then enter, and returns the new state. The update of
  // B waits for the next call.
  EXPECT_EQ(machine.UpdateState(), S::B);
  EXPECT_EQ(log, (std::vector<std::string>{"update A", "exit A", "enter B"}));
  log.clear();
  EXPECT_EQ(machine.UpdateState(), S::B);
  EXPECT_EQ(log, (std::vector<std::string>{"update B"}));
}

TEST_F(StateMachineTest, LastStateFollowsEachChange) {
  next[S::A] = S::B;
  next[S::B] = S::C;
  // The first call goes from A to B and the second from B to C, so the last state is A and then B.
  machine.UpdateState();
  EXPECT_EQ(machine.lastState(), S::A);
  EXPECT_EQ(machine.state(), S::B);
  machine.UpdateState();
  EXPECT_EQ(machine.lastState(), S::B);
  EXPECT_EQ(machine.state(), S::C);
  machine.UpdateState();  // C stays: no change, lastState keeps B
  EXPECT_EQ(machine.lastState(), S::B);
}

TEST_F(StateMachineTest, ChangeToTheCurrentStateExitsAndEntersIt) {
  machine.ChangeState(S::B);
  log.clear();
  // A direct change to the current state still exits and enters it, unlike an update that returns
  // its own state.
  machine.ChangeState(S::B);
  EXPECT_EQ(log, (std::vector<std::string>{"exit B", "enter B"}));
  EXPECT_EQ(machine.lastState(), S::B);
  EXPECT_EQ(machine.state(), S::B);
}

TEST_F(StateMachineTest, ReinitializeMovesWithoutCallbacks) {
  machine.ChangeState(S::B);
  log.clear();
  // Moves to C with no exit of B and no enter of C, and sets the last state to C as well.
  machine.Initialize(S::C);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(machine.state(), S::C);
  EXPECT_EQ(machine.lastState(), S::C);
}

TEST_F(StateMachineTest, OwnerMistakesThrowAtOnce) {
  // A is already registered. The next three calls each leave out a different one of the callbacks.
  EXPECT_THROW(machine.AddState(S::A, [] {}, [] { return S::A; }, [] {}), std::logic_error);
  EXPECT_THROW(machine.AddState(S::Unregistered, nullptr, [] { return S::A; }, [] {}), std::logic_error);
  EXPECT_THROW(machine.AddState(S::Unregistered, [] {}, nullptr, [] {}), std::logic_error);
  EXPECT_THROW(machine.AddState(S::Unregistered, [] {}, [] { return S::A; }, nullptr), std::logic_error);

  log.clear();
  // The exit of A runs before the lookup of the new state fails, so a failed change has already
  // left a log entry.
  EXPECT_THROW(machine.ChangeState(S::Unregistered), std::logic_error);
  EXPECT_EQ(log, (std::vector<std::string>{"exit A"}));

  // Initialize accepts a state that was never added, and the error appears on first use.
  Zenfold::StateMachine<S> empty;
  empty.Initialize(S::B);
  EXPECT_THROW(empty.Start(), std::logic_error);
  EXPECT_THROW(empty.UpdateState(), std::logic_error);
}

TEST(StateMachineCounter, OwnerDrivenCountsLikeThePlayback) {
  // An owner that keeps its own step count and leaves after three updates.
  enum class Phase { Wait, Run };
  Zenfold::StateMachine<Phase> machine;
  int steps = 0;
  int entered = 0;
  machine.Initialize(Phase::Wait);
  machine.AddState(
      Phase::Wait, [&] { steps = 0; }, [&] { return ++steps >= 3 ? Phase::Run : Phase::Wait; }, [] {});
  machine.AddState(
      Phase::Run, [&] { ++entered; }, [] { return Phase::Run; }, [] {});
  // Start runs the enter callback of Wait, which sets the step count to 0.
  machine.Start();
  std::vector<Phase> results;
  // The counts 1 and 2 stay in Wait and 3 moves to Run. The fourth call runs the update of Run,
  // which returns itself and so does not enter it again.
  for (int i = 0; i < 4; ++i) results.push_back(machine.UpdateState());
  EXPECT_EQ(results, (std::vector<Phase>{Phase::Wait, Phase::Wait, Phase::Run, Phase::Run}));
  EXPECT_EQ(entered, 1);
}

}  // namespace
