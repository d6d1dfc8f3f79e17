// Per-frame cost of a recycling list that the player keeps scrolling with the
// wheel, with 10 and with 10,000 items. The list, the scroll view and the event
// system run as in the game (World::Step with pushed input); the frame is not drawn.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/template.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "engine/ui_events.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "frame/register.h"
#include "ui/register.h"
#include "ui/ui_list_ctrl.h"

namespace {

class TestPlate : public Zenfold::UiListPlateBase {
  ENGINE_COMPONENT(TestPlate)
 public:
  engine::Ref<engine::Text> label;
  void Deserialize(const engine::TemplateFields& f) override { label = f.ComponentOf<engine::Text>("label"); }
};

// Fills a plate as a game list does: one label per plate.
class TestList : public Zenfold::UiListCtrl<TestPlate> {
  ENGINE_COMPONENT(TestList)
 public:
  long long refills = 0;
  void UpdatePlate(ScrollCtrl_Plate& p) override {
    ++refills;
    if (auto* label = p.plateObject->label.get()) label->SetText("アイテム " + std::to_string(p.plateObject->Idx()));
  }
};

void BM_ScrollingList(benchmark::State& state) {
  engine::RegisterEngineTypes();
  Zenfold::RegisterFrameComponents();
  Zenfold::RegisterUiComponents();
  engine::ComponentRegistry::Register<TestPlate>();
  engine::ComponentRegistry::Register<TestList>();
  engine::World::Get().Clear();
  engine::Resources::Reset();
  engine::Resources::SetRoot(std::string(RAID_TESTS_DIR) + "/ui/fixtures");
  engine::Input::Reset();
  engine::EventSystem::Get().Reset();
  engine::EventSystem::Get().Install();

  engine::GameObject* root = engine::ObjectTemplate::Instantiate("Lists/VerticalList");
  auto* list = root->GetComponent<TestList>();
  auto* scroll = root->Find("Scroll")->GetComponent<engine::ScrollRect>();
  scroll->scrollSensitivity = 37;  // not a whole line: a line is crossed every few frames
  root->SetActive(true);
  list->InitListCtrl(static_cast<int>(state.range(0)));
  engine::World::Get().Step(1.f / 60.f);
  engine::Transform& content = root->Find("Scroll/Viewport/Content")->transform();

  list->refills = 0;
  float notches = -1;  // down the list; back up at either end
  for (auto _ : state) {
    float before = content.anchoredPosition.y;
    engine::InputEvent e = engine::InputEvent::Pointer(engine::InputEvent::Type::Wheel, {400, 450});
    e.wheel = {0, notches};
    engine::Input::Push(e);
    engine::Input::BeginFrame();
    engine::World::Get().Step(1.f / 60.f);
    if (content.anchoredPosition.y == before) notches = -notches;
  }
  state.counters["refills_per_frame"] =
      benchmark::Counter(static_cast<double>(list->refills) / static_cast<double>(state.iterations()));
  state.counters["plates"] = static_cast<double>(list->listData.size());
  engine::World::Get().Clear();
  engine::EventSystem::Get().Reset();
}
BENCHMARK(BM_ScrollingList)->Arg(10)->Arg(10000)->ArgName("items");

}  // namespace
