/*
 * Shows a long list through a small pool of plates that are reused as the content scrolls. Set-up
 * sizes the pool from the view and builds missing plates from the captured template definition;
 * InitListCtrl then computes a position for each item and fills the plates. Update works out the
 * first visible line from the content's offset, moves slots that left the view to the other end,
 * gives the plates new indices and positions, and refills the marked ones.
 */
#include "ui/ui_list_ctrl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/template.h"
#include "engine/widgets.h"
#include "ui/ui_custom_button.h"

namespace Zenfold::list_detail {

namespace {
using json = nlohmann::json;

// Stops a template that includes itself, directly or through others, from recursing without end.
constexpr int kMaxIncludeDepth = 16;

// A child definition and the path of the template it came from. def points into JSON owned by the
// loaded document or by a template in keep, so it must not outlive them.
struct ChildDef {
  const json* def;
  std::string source;
};

// The children an object definition builds, in the order the template builder
// creates them: an included template's children first, then the definition's own.
// `keep` holds the included templates so that the pointers stay valid.
void ChildDefs(const json& def, const std::string& source, std::vector<ChildDef>& out,
               std::vector<std::shared_ptr<engine::ObjectTemplate>>& keep, int depth) {
  if (depth > kMaxIncludeDepth) return;
  auto inc = def.find("template");
  if (inc != def.end() && inc->is_string()) {
    std::string path = inc->get<std::string>();
    if (auto t = engine::Resources::Load<engine::ObjectTemplate>(path)) {
      auto root = t->json().find("root");
      if (root != t->json().end() && root->is_object()) {
        keep.push_back(t);
        ChildDefs(*root, path, out, keep, depth + 1);
      }
    }
  }
  auto kids = def.find("children");
  if (kids != def.end() && kids->is_array())
    for (const auto& k : *kids)
      if (k.is_object()) out.push_back({&k, source});  // anything else builds no object
}

// A definition without a text name matches whatever object stands at its place; a differing name
// means that the live children do not line up with the definitions.
bool NameMatches(const json& def, const engine::GameObject* object) {
  auto n = def.find("name");
  return n == def.end() || !n->is_string() || n->get<std::string>() == object->name();
}
}  // namespace

// Finds the definition an object was built from by climbing to the template root, noting each
// level, then descending the JSON by the same sibling positions. A missing document, a position
// out of range or a name that differs gives an empty copy.
TemplateCopy TemplateCopy::Capture(const engine::TemplateFields& f, const engine::GameObject* object) {
  TemplateCopy copy;
  const engine::GameObject* root = f.root();
  if (!object || !root) return copy;

  // Sibling positions from the template root down to the object.
  std::vector<const engine::GameObject*> chain;
  for (const engine::GameObject* o = object; o != root; o = o->parent()) {
    if (!o) return copy;  // not part of this template
    chain.push_back(o);
  }

  auto doc = engine::Resources::Load<engine::JsonAsset>(f.source());
  if (!doc) return copy;
  const json* def = nullptr;
  auto r = doc->json().find("root");
  if (r != doc->json().end() && r->is_object()) {
    def = &*r;
  } else {
    // An engine scene lists its root objects.
    auto objects = doc->json().find("objects");
    if (objects != doc->json().end() && objects->is_array())
      for (const auto& o : *objects)
        if (o.is_object() && o.value("name", std::string()) == root->name()) {
          def = &o;
          break;
        }
  }
  if (!def) return copy;

  std::vector<std::shared_ptr<engine::ObjectTemplate>> keep;
  std::string source = f.source();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    std::vector<ChildDef> kids;
    ChildDefs(*def, source, kids, keep, 0);
    int index = (*it)->GetSiblingIndex();
    if (index < 0 || index >= static_cast<int>(kids.size()) || !NameMatches(*kids[index].def, *it)) return copy;
    def = kids[index].def;
    source = kids[index].source;
  }
  // A copy of its own, because def points into documents that this function holds just until it
  // returns.
  copy.def_ = std::make_shared<const json>(*def);
  copy.source_ = source;
  copy.of_ = const_cast<engine::GameObject*>(object);
  return copy;
}

engine::GameObject* TemplateCopy::Instantiate(engine::GameObject* parent) const {
  if (!valid()) return nullptr;
  return engine::ObjectTemplate::InstantiateDefinition(*def_, parent, source_);
}

// Equal neighbours count as ascending, since plates on one line of a grid share a coordinate.
bool IsAscending(const std::vector<engine::Vector2>& pos, int axis) {
  for (size_t i = 1; i < pos.size(); ++i)
    if ((axis ? pos[i].y : pos[i].x) < (axis ? pos[i - 1].y : pos[i - 1].x)) return false;
  return true;
}

// Gives the index of the item whose coordinate is at or before s while the next lies beyond it.
// With y values 0, 0, 100, 100, 200, 200 and s = 150 it is 3, the last item of its line. Unsorted
// positions need the plain scan. In the ascending case pos must not be empty, and hint carries the
// answer to the next call.
int FindFirstItem(const std::vector<engine::Vector2>& pos, int axis, float s, bool ascending, int& hint) {
  const int n = static_cast<int>(pos.size());
  auto at = [&](int i) { return axis ? pos[i].y : pos[i].x; };
  if (!ascending) {
    for (int d = 0; d + 1 < n; ++d)
      if (at(d) <= s && at(d + 1) > s) return d;
    return n - 1;
  }
  // Ascending: exactly one item has its coordinate <= s and the next one's > s
  // (or is the last). Scrolling moves only a few items per frame, so look near
  // the last answer before halving.
  if (hint < 0 || hint >= n) hint = 0;
  for (int tries = 0; tries < 4; ++tries) {
    bool below = at(hint) <= s;
    if (below && (hint + 1 >= n || at(hint + 1) > s)) return hint;
    if (below) ++hint;
    else if (hint > 0) --hint;
    else break;
  }
  int lo = 0, hi = n;  // first item beyond s
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (at(mid) <= s) lo = mid + 1;
    else hi = mid;
  }
  hint = std::max(0, lo - 1);
  return hint;
}

}  // namespace Zenfold::list_detail

namespace Zenfold {

void UiListCtrlBase::Deserialize(const engine::TemplateFields& f) {
  f.Read("offSetInitPos", offSetInitPos);
  f.Read("offsetSize", offsetSize);
  f.Read("listSize", listSize);
  if (f.Has("contentRect")) contentRect = f.Object("contentRect");
  if (f.Has("plateInstance")) {
    plateInstance = f.Object("plateInstance");
    if (plateInstance) plateCopy_ = list_detail::TemplateCopy::Capture(f, plateInstance.get());
  }
  if (f.Has("emptyPlate")) emptyPlate = f.Object("emptyPlate");
}

void UiListCtrlBase::Awake() {
  // A control assembled in code gets its fields after it wakes: set-up then
  // waits for the first InitListCtrl.
  if (contentRect && plateInstance) SetupPlateInfo();
}

void UiListCtrlBase::OnDestroy() {
  // The tween's callback uses this object, so it is stopped first.
  tweenPos.Kill();
  OnRelease();
}

// isError is the switch that keeps the set-up, InitListCtrl, Update and AddPlateData from working
// on a half-built pool.
void UiListCtrlBase::Fail(const std::string& why) {
  isError = true;
  engine::LogWarning("list ", gameObject() ? gameObject()->name() : std::string("?"), ": ", why);
}

void UiListCtrlBase::SetupPlateInfo() {
  if (isAlreadyListPlate || isError) return;
  if (!contentRect || !plateInstance) return Fail("contentRect or plateInstance is not set");
  plateSize = plateInstance->transform().Size();
  scrollRect = gameObject()->GetComponentInChildren<engine::ScrollRect>(true);
  if (!scrollRect) return Fail("no scroll view below the list");

  engine::Transform& content = contentRect->transform();
  // Top-left (the engine's rectangles are y-down), keeping the size it had: a
  // content stretched to the view's width stays as wide.
  engine::Vector2 contentSize = content.Size();
  content.anchorMin = {0, 0};
  content.anchorMax = {0, 0};
  content.pivot = {0, 0};
  content.anchoredPosition = {0, 0};
  content.sizeDelta = contentSize;

  if (scrollRect->horizontal && scrollRect->vertical) return Fail("the scroll view scrolls both ways");
  listType = scrollRect->vertical ? ListType::eVertical : ListType::eHorizontal;

  engine::Vector2 view = scrollRect->transform().Size();
  if (view.x < 0 || view.y < 0) return Fail("the scroll view has a negative size");

  int plateCount = 0;
  if (Vertical()) {
    float step = plateSize.y + offsetSize.y;
    if (step <= 0) return Fail("plates with gaps are not taller than 0");
    listSizeX = std::max(1, listSize);
    // The extra lines cover partly visible ones at both ends. A view 500 high with a step of 120
    // gives 4 + 1 = 5, and plateCount adds one more line: 6 lines, enough for 500 plus a scroll of
    // almost one step.
    listSizeY = static_cast<int>(view.y / step) + 1;
    plateCount = listSizeX * (listSizeY + 1);
  } else {
    float step = plateSize.x + offsetSize.x;
    if (step <= 0) return Fail("plates with gaps are not wider than 0");
    listSizeX = static_cast<int>(view.x / step) + 1;
    listSizeY = std::max(1, listSize);
    plateCount = (listSizeX + 1) * listSizeY;
  }

  std::vector<UiListPlateBase*> plates = PlatesUnder(*contentRect);
  if (static_cast<int>(plates.size()) > plateCount)
    return Fail("the content holds " + std::to_string(plates.size()) + " plates, more than the " +
                std::to_string(plateCount) + " the view needs");
  while (static_cast<int>(plates.size()) < plateCount) {
    engine::GameObject* copy = plateCopy_.Describes(plateInstance.get()) ? plateCopy_.Instantiate(contentRect.get()) : nullptr;
    UiListPlateBase* plate = copy ? PlateOn(*copy) : nullptr;
    if (!plate) {
      if (copy) engine::GameObject::Destroy(copy);
      return Fail("cannot make plates from " + plateInstance->name() +
                  (copy ? ": it has no plate component" : ": it was not built from a template"));
    }
    copy->transform() = plateInstance->transform();
    copy->SetName(plateInstance->name());
    plates.push_back(plate);
  }

  listData.clear();
  listData.reserve(plates.size());
  for (size_t i = 0; i < plates.size(); ++i) {
    plates[i]->SetIdx(static_cast<int>(i));
    plates[i]->gameObject()->SetActive(false);
    listData.push_back({false, engine::Ref<UiListPlateBase>(plates[i])});
  }
  isAlreadyListPlate = true;
}

// Connects a plate's first button and custom button to the list's callbacks. Both the index and
// the callback are looked up when the press happens, because scrolling gives the same plate other
// items and a callback may be assigned after hooking.
void UiListCtrlBase::HookPlate(UiListPlateBase* plate) {
  engine::Ref<UiListPlateBase> ref(plate);
  // A plate may outlive its control (the control removed from its object).
  std::weak_ptr<engine::AliveToken> alive = AliveHandle();
  auto report = [this, ref, alive](Callback UiListCtrlBase::*which) {
    if (alive.expired() || !ref) return;
    const Callback& fn = this->*which;
    if (fn) fn(ref->Idx());
  };
  engine::GameObject* o = plate->gameObject();
  if (auto* button = o->GetComponentInChildren<engine::Button>(true))
    button->onClick.AddListener([report] { report(&UiListCtrlBase::pushButtonCallback); });
  if (auto* custom = o->GetComponentInChildren<UiCustomButton>(true)) {
    custom->onLongPress.AddListener([report] { report(&UiListCtrlBase::longPressButtonCallback); });
    custom->onRightClick.AddListener([report] { report(&UiListCtrlBase::rightClickButtonCallback); });
  }
}

void UiListCtrlBase::InitListCtrl(int data_num) {
  if (!isAlreadyListPlate) SetupPlateInfo();
  if (isError || !isAlreadyListPlate) return;
  if (!isAlreadySetupCallback) {
    for (auto& p : listData)
      if (p.plateObject) HookPlate(p.plateObject.get());
    isAlreadySetupCallback = true;
  }
  if (emptyPlate) emptyPlate->SetActive(data_num <= 0);

  // A negative count is no items.
  listDataSize = std::max(0, data_num);
  // Back to the top, and nothing still moving it away from there.
  tweenPos.Kill();
  if (scrollRect) scrollRect->StopMovement();
  contentRect->transform().anchoredPosition = {0, 0};

  plateSizeList.assign(listDataSize, engine::Vector2{0, 0});
  platePosList.assign(listDataSize, engine::Vector2{0, 0});
  for (auto& p : listData) UpdatePlate_Core(p);
  Update_PlateSizeList();
  PositionsChanged();
  Update_PlatePos();
  Update_ContentRectSize();
}

void UiListCtrlBase::OnRelease() {
  for (auto& p : listData)
    if (p.plateObject) p.plateObject->OnRelease();
}

void UiListCtrlBase::Update_PlateSizeList() {
  plateSizeList.assign(listDataSize, plateSize);
  CalculatePlatePosList();
}

// Lays items out as a grid, filling one line across before the next. In a vertical list with 3
// plates per line, item 7 is in column 1, row 2; plates of 100 by 50 with gaps of 10 put it at
// (110, 120) from offSetInitPos. Each position uses the item's own size alone, so the grid fits
// equal sizes.
void UiListCtrlBase::CalculatePlatePosList() {
  platePosList.resize(plateSizeList.size());
  for (size_t d = 0; d < plateSizeList.size(); ++d) {
    int di = static_cast<int>(d);
    engine::Vector2 size = plateSizeList[d];
    int column, row;
    if (Vertical()) {
      column = listSizeX > 1 ? di % listSizeX : 0;
      row = listSizeX > 1 ? di / listSizeX : di;
    } else {
      column = listSizeY > 1 ? di / listSizeY : di;
      row = listSizeY > 1 ? di % listSizeY : 0;
    }
    platePosList[d] = {offSetInitPos.x + column * (size.x + offsetSize.x),
                       offSetInitPos.y + row * (size.y + offsetSize.y)};
  }
}

// Places items of differing sizes one after another in a single lane. Heights of 50 and 80 with a
// gap of 10 put the first three items at 0, 60 and 150. offsetSize is added on both axes, so a
// sideways gap shifts each item further across.
void UiListCtrlBase::PlaceItemsInSequence() {
  auto& sizes = plateSizeList;
  auto& pos = platePosList;
  pos.resize(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (i == 0) {
      pos[0] = offSetInitPos;
      continue;
    }
    engine::Vector2 along = Vertical() ? engine::Vector2{0, sizes[i - 1].y} : engine::Vector2{sizes[i - 1].x, 0};
    pos[i] = pos[i - 1] + along + offsetSize;
  }
}

// Refreshes what the line search assumes about platePosList; code that changes the positions must
// call it before the next CalcListLine.
void UiListCtrlBase::PositionsChanged() {
  positionsAscending_[0] = list_detail::IsAscending(platePosList, 0);
  positionsAscending_[1] = list_detail::IsAscending(platePosList, 1);
  lineHint_ = 0;
}

// The far corner of the last item sets the length along the scroll direction; the other side keeps
// its size. An empty list leaves the length as it was.
void UiListCtrlBase::Update_ContentRectSize() {
  if (plateSizeList.empty() || platePosList.empty() || !contentRect) return;
  engine::Vector2 e = platePosList.back() + plateSizeList.back();
  e = {std::abs(e.x), std::abs(e.y)};
  engine::Transform& content = contentRect->transform();
  if (Vertical()) content.sizeDelta.y = e.y;
  else content.sizeDelta.x = e.x;
}

int UiListCtrlBase::CalcListLine(E_AXIS axis) {
  if (!contentRect) return 0;
  int a = axis == E_AXIS::Y ? 1 : 0;
  engine::Vector2 at = contentRect->transform().anchoredPosition;
  // How far the content has moved up (or left) from its rest position.
  float s = a ? -at.y : -at.x;
  if (s < 0 || platePosList.size() < 2) return 0;
  float first = a ? platePosList[0].y : platePosList[0].x;
  if (s < first) return 0;
  int d = list_detail::FindFirstItem(platePosList, a, s, positionsAscending_[a], lineHint_);
  int width = a ? listSizeX : listSizeY;
  return width > 0 ? d / width : d;
}

void UiListCtrlBase::Update_PlateIndex() {
  int line = CalcListLine(Vertical() ? E_AXIS::Y : E_AXIS::X);
  int width = LineWidth();
  for (size_t i = 0; i < listData.size(); ++i)
    if (listData[i].plateObject) listData[i].plateObject->SetIdx(static_cast<int>(i) + line * width);
}

void UiListCtrlBase::Update_PlatePos() {
  Update_PlateIndex();
  for (auto& p : listData) {
    UiListPlateBase* plate = p.plateObject.get();
    if (!plate) continue;
    int idx = plate->Idx();
    if (idx >= 0 && idx < listDataSize && idx < static_cast<int>(platePosList.size()))
      plate->transform().anchoredPosition = platePosList[idx];
  }
}

// Moves whole lines of slots from one end of the grid to the other, so plates still in view keep
// their contents. With two plates per line and three lines, one step forward turns A B, C D, E F
// into C D, E F, A B, and just A and B are marked for refilling.
void UiListCtrlBase::ShiftLines(int lines, bool forward, int across, int along) {
  // The grid holds `along` + 1 lines of `across` plates; line k of lane j is at j + across * k.
  int total = along + 1;
  if (lines >= total) {
    // Every plate leaves the view: all are filled again, and a whole turn of the
    // grid changes nothing, so only the remainder needs moving.
    for (auto& p : listData) p.isUpdate = true;
    // A jump of 7 lines in a grid of 3 leaves 1 to move.
    lines %= total;
  }
  for (int n = 0; n < lines; ++n)
    for (int j = 0; j < across; ++j) {
      if (forward) {
        PlateSlot taken = listData[j];
        taken.isUpdate = true;
        for (int k = 0; k < along; ++k) listData[j + across * k] = listData[j + across * (k + 1)];
        listData[along * across + j] = taken;
      } else {
        PlateSlot taken = listData[along * across + j];
        taken.isUpdate = true;
        for (int k = along - 1; k >= 0; --k) listData[j + across * (k + 1)] = listData[j + across * k];
        listData[j] = taken;
      }
    }
}

void UiListCtrlBase::UpdatePlateYList(int target) {
  if (static_cast<int>(listData.size()) < listSizeX * (listSizeY + 1)) return;
  ShiftLines(std::abs(listLinePosY - target), target > listLinePosY, listSizeX, listSizeY);
  Update_PlatePos();
  Update_PlateIndex();
  // Recorded after the shift, which needs the old line for its distance and direction.
  listLinePosY = target;
}

void UiListCtrlBase::UpdatePlateXList(int target) {
  if (static_cast<int>(listData.size()) < (listSizeX + 1) * listSizeY) return;
  ShiftLines(std::abs(listLinePosX - target), target > listLinePosX, listSizeY, listSizeX);
  Update_PlatePos();
  Update_PlateIndex();
  listLinePosX = target;
}

void UiListCtrlBase::Update() {
  if (isError || !isAlreadyListPlate) return;
  if (Vertical()) {
    int line = CalcListLine(E_AXIS::Y);
    if (line != listLinePosY) UpdatePlateYList(line);
  } else {
    int line = CalcListLine(E_AXIS::X);
    if (line != listLinePosX) UpdatePlateXList(line);
  }
  for (auto& p : listData)
    if (p.isUpdate) {
      // Cleared before the fill, so a mark set during the fill lasts to the next Update.
      p.isUpdate = false;
      UpdatePlate_Core(p);
    }
}

void UiListCtrlBase::UpdatePlate_Core(PlateSlot& slot) {
  UiListPlateBase* plate = slot.plateObject.get();
  if (!plate) return;
  bool visible = plate->Idx() >= 0 && plate->Idx() < listDataSize;
  if (plate->gameObject()->activeSelf() != visible) plate->gameObject()->SetActive(visible);
  if (visible) FillPlate(slot);
}

void UiListCtrlBase::UpdatePlateByIdx(int idx) {
  for (auto& p : listData)
    if (p.plateObject && p.plateObject->Idx() == idx) {
      UpdatePlate_Core(p);
      return;
    }
}

void UiListCtrlBase::UpdateAllPlate() {
  for (auto& p : listData)
    if (p.plateObject && p.plateObject->Idx() >= 0 && p.plateObject->Idx() < listDataSize) UpdatePlate_Core(p);
}

// Looks at the pool alone, so an item scrolled out gives null, while a plate hidden past the end
// can still match its index.
UiListPlateBase* UiListCtrlBase::PlateShowing(int idx) const {
  for (auto& p : listData)
    if (p.plateObject && p.plateObject->Idx() == idx) return p.plateObject.get();
  return nullptr;
}

void UiListCtrlBase::AddPlateData() {
  if (isError || !isAlreadyListPlate) return;
  ++listDataSize;
  plateSizeList.push_back(plateSize);
  platePosList.push_back({0, 0});
  // The list is no longer empty.
  if (emptyPlate) emptyPlate->SetActive(false);
  Update_PlateSizeList();
  PositionsChanged();
  Update_ContentRectSize();
  Update_PlatePos();

  tweenPos.Kill();
  if (scrollRect) {
    float from = scrollRect->verticalNormalizedPosition();
    tweenPos = engine::Tween::To(this, from, 0.f, 0.1f, [this](float v) {
      if (scrollRect) scrollRect->SetVerticalNormalizedPosition(v);
    });
    tweenPos.OnComplete([this] { tweenPos = engine::TweenHandle(); });
  }
  // The new item is filled by the next Update if a plate holds its index; otherwise it is filled
  // when scrolling brings a plate to it.
  for (auto& p : listData)
    if (p.plateObject && p.plateObject->Idx() == listDataSize - 1) p.isUpdate = true;
}

}  // namespace Zenfold
