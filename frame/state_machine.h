// A small state machine keyed by an enumeration.
//
// Each state has an enter callback, an update callback that returns the state
// to be in next, and an exit callback. The owner calls UpdateState once per
// step of its own (possibly several times a frame); the machine keeps no frame
// counts or timers. Main thread only.
//
// Reaching a state that was never added, adding a state twice or adding one
// with an empty callback is a mistake of the owner and throws std::logic_error
// at once, instead of failing later somewhere less obvious.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

namespace Zenfold {

template <class T>
class StateMachine {
 public:
  class StateNode {
   public:
    StateNode(T keyState, std::function<void()> onEnter, std::function<T()> onUpdate, std::function<void()> onExit)
        : keyState(keyState), onEnter(std::move(onEnter)), onUpdate(std::move(onUpdate)), onExit(std::move(onExit)) {}

    T keyState;
    std::function<void()> onEnter;
    std::function<T()> onUpdate;
    std::function<void()> onExit;
  };

  T state() const { return _state; }
  // The state before the last change; equal to state() right after Initialize.
  T lastState() const { return _lastState; }

  // Sets the current and the last state; runs no callback.
  void Initialize(T startState) {
    _lastState = startState;
    _state = startState;
  }

  void AddState(T state, std::function<void()> enter, std::function<T()> update, std::function<void()> exit) {
    if (!enter || !update || !exit) throw std::invalid_argument("StateMachine::AddState: every callback is needed");
    if (stateList.contains(state)) throw std::logic_error("StateMachine::AddState: state added twice");
    stateList.emplace(state, StateNode(state, std::move(enter), std::move(update), std::move(exit)));
  }

  // Runs the enter callback of the current state.
  void Start() { Node(_state).onEnter(); }

  // Exit of the current state, then enter of `next`, also when they are the same.
  void ChangeState(T next) {
    Node(_state).onExit();
    _lastState = _state;
    _state = next;
    Node(_state).onEnter();
  }

  // Runs the update callback of the current state and moves to the state it
  // returns; returns that state.
  T UpdateState() {
    const T next = Node(_state).onUpdate();
    if (next != _state) ChangeState(next);
    return next;
  }

 private:
  // Looked up on every call: a callback may add states, and std::map keeps
  // existing nodes in place when it grows.
  StateNode& Node(T state) {
    const auto it = stateList.find(state);
    if (it == stateList.end()) throw std::logic_error("StateMachine: state was never added");
    return it->second;
  }

  std::map<T, StateNode> stateList;
  T _state{};
  T _lastState{};
};

}  // namespace Zenfold
