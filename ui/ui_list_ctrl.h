// The recycling list control: shows any number of data items with a fixed set of
// plates (components of class T, derived from UiListPlateBase).
//
// [Layout] The control finds the first ScrollRect on its object or below it and
// anchors `contentRect` at its top-left corner. Items lie in a virtual content
// area: item positions are measured from the content's top-left corner, x to the
// right and y downwards, starting at `offSetInitPos`, with `offsetSize` added
// after each item. A vertical list has `listSize` columns, a horizontal one
// `listSize` rows. Plates are placed by anchoredPosition, so a plate template is
// anchored and pivoted at its top-left corner.
//
// [Plates] There are as many plates as fill the scroll view plus one spare line,
// whatever the number of items. Plates already under the content area are used
// first; the rest are copies of `plateInstance`. Copies are built again from the
// template definition `plateInstance` was built from, so object fields inside
// the plate template name objects relative to the plate ("./Label", "#Label").
// While the player scrolls, whole lines of plates move from one end of the grid
// to the other and only the moved plates are filled again (UpdatePlate), so a
// list of 10,000 items costs the same per frame as a list of ten.
//
// [Use] A concrete list derives from UiListCtrl<T> (or UiListFlexibleCtrl<T>),
// implements UpdatePlate, sets the callbacks it needs, keeps its data and calls
// InitListCtrl(number of items) whenever the data change.
//
// Authored fields: "offSetInitPos", "offsetSize" ([x, y]), "listSize",
// "contentRect", "plateInstance", "emptyPlate" (object paths).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/template.h"
#include "engine/tween.h"
#include "engine/widgets.h"
#include "ui/ui_custom_button.h"
#include "ui/ui_list_plate_base.h"

namespace Zenfold {

enum class E_AXIS { X = 0, Y = 1 };

namespace list_detail {

// Builds more copies of an object that an object template created: the object's
// own definition is taken from the template while the template is being read.
class TemplateCopy {
 public:
  // The definition `object` was built from, within the template `f` reads; an
  // invalid copy when `object` is not part of it (built in code, moved, renamed).
  static TemplateCopy Capture(const engine::TemplateFields& f, const engine::GameObject* object);
  bool valid() const { return def_.is_object(); }
  // True when this is the definition of `object` (and not of an object that was there before).
  bool Describes(const engine::GameObject* object) const { return valid() && object && of_.get() == object; }
  // A new object under `parent` built from the definition; null when invalid.
  engine::GameObject* Instantiate(engine::GameObject* parent) const;

 private:
  nlohmann::json def_;
  std::string source_;
  engine::Ref<engine::GameObject> of_;
};

// True when the items' coordinates on `axis` never decrease.
bool IsAscending(const std::vector<engine::Vector2>& pos, int axis);
// The item that starts the view at scroll offset `s`: the first item d whose
// coordinate is <= s while the next item's is > s, or the last item when there
// is none. `pos` must hold at least one item and pos[0] <= s. With ascending
// coordinates the answer is found near `hint` (the last answer) or by halving;
// otherwise by walking the items in order.
int FindFirstItem(const std::vector<engine::Vector2>& pos, int axis, float s, bool ascending, int& hint);

}  // namespace list_detail

template <class T>
class UiListCtrl : public engine::Component {
  static_assert(std::is_base_of_v<UiListPlateBase, T>, "list plates derive from UiListPlateBase");

 public:
  enum class ListType { eVertical = 0, eHorizontal = 1, eMax = 2 };

  struct ScrollCtrl_Plate {
    bool isUpdate = false;           // fill the plate again at the next frame
    engine::Ref<T> plateObject;
  };
  using Callback = std::function<void(int)>;

  ListType listType = ListType::eVertical;
  engine::Vector2 offSetInitPos{0, 0};
  engine::Vector2 offsetSize{0, 0};
  int listSize = 1;
  engine::Ref<engine::GameObject> contentRect;
  engine::Ref<engine::GameObject> plateInstance;
  engine::Ref<engine::GameObject> emptyPlate;
  int listSizeX = 0, listSizeY = 0;
  engine::Vector2 plateSize{0, 0};
  engine::Ref<engine::ScrollRect> scrollRect;
  bool isAlreadyListPlate = false;
  bool isAlreadySetupCallback = false;
  std::vector<ScrollCtrl_Plate> listData;
  int listLinePosX = 0, listLinePosY = 0;
  int listDataSize = 0;
  std::vector<engine::Vector2> plateSizeList;
  std::vector<engine::Vector2> platePosList;
  engine::TweenHandle tweenPos;
  bool isError = false;

  // Write-only: each receives the data index of the plate that was pressed.
  void PushButtonCallback(Callback fn) { pushButtonCallback = std::move(fn); }
  void RightClickButtonCallback(Callback fn) { rightClickButtonCallback = std::move(fn); }
  void LongPressButtonCallback(Callback fn) { longPressButtonCallback = std::move(fn); }

  virtual void InitListCtrl(int data_num);
  // Lets every plate drop what it holds; also run when the control is destroyed.
  virtual void OnRelease();
  // Appends one item at the end and scrolls to the bottom.
  virtual void AddPlateData();
  virtual void CalculatePlatePosList();
  virtual void Update_PlateSizeList();
  // Fills the plate from the data item whose index is the plate's Idx.
  virtual void UpdatePlate(ScrollCtrl_Plate& ctrlPlate) = 0;
  // Shows the plate exactly when its index is an item, and fills it then.
  virtual void UpdatePlate_Core(ScrollCtrl_Plate& ctrlPlate);

  // Counts the plates and takes or creates them; sets isError when that fails.
  void SetupPlateInfo();
  void UpdatePlateByIdx(int idx);
  void UpdateAllPlate();
  // The first visible line for the scroll position along `axis`.
  int CalcListLine(E_AXIS axis);
  void Update_PlateIndex();
  void Update_PlatePos();
  void Update_ContentRectSize();
  // Brings the plate grid to a new first line, moving whole lines of plates.
  void UpdatePlateYList(int target);
  void UpdatePlateXList(int target);

  // The plate showing data index `idx`, or null.
  T* PlateShowing(int idx) const {
    for (auto& p : listData)
      if (p.plateObject && p.plateObject->Idx() == idx) return p.plateObject.get();
    return nullptr;
  }

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // After the item positions changed (sizes, count): the line search starts afresh.
  void PositionsChanged();
  bool Vertical() const { return listType == ListType::eVertical; }
  int LineWidth() const { return Vertical() ? listSizeX : listSizeY; }
  void Fail(const std::string& why);
  void HookPlate(T* plate);
  // Moves the grid `lines` whole lines towards the front (forward) or the back.
  void ShiftLines(int lines, bool forward, int across, int along);

  Callback pushButtonCallback, rightClickButtonCallback, longPressButtonCallback;

 private:
  list_detail::TemplateCopy plateCopy_;
  bool positionsAscending_[2] = {true, true};
  int lineHint_ = 0;
};

// A list whose items have sizes of their own: the concrete class sets each
// item's size in UpdateSize(idx) through SetPlateSize. Items follow each other
// along the scroll direction, each placed after the previous one's size plus
// `offsetSize`.
template <class T>
class UiListFlexibleCtrl : public UiListCtrl<T> {
 public:
  using Base = UiListCtrl<T>;
  void CalculatePlatePosList() override;
  void Update_PlateSizeList() override;
  virtual void UpdateSize(int idx) = 0;
  void SetPlateSize(int idx, engine::Vector2 size) {
    if (idx >= 0 && idx < static_cast<int>(this->plateSizeList.size())) this->plateSizeList[idx] = size;
  }
};

// ---------------------------------------------------------------- implementation

template <class T>
void UiListCtrl<T>::Deserialize(const engine::TemplateFields& f) {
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

template <class T>
void UiListCtrl<T>::Awake() {
  // A control assembled in code gets its fields after it wakes: set-up then
  // waits for the first InitListCtrl.
  if (contentRect && plateInstance) SetupPlateInfo();
}

template <class T>
void UiListCtrl<T>::OnDestroy() {
  tweenPos.Kill();
  OnRelease();
}

template <class T>
void UiListCtrl<T>::Fail(const std::string& why) {
  isError = true;
  engine::LogWarning("list ", gameObject() ? gameObject()->name() : std::string("?"), ": ", why);
}

template <class T>
void UiListCtrl<T>::SetupPlateInfo() {
  if (isAlreadyListPlate || isError) return;
  if (!contentRect || !plateInstance) return Fail("contentRect or plateInstance is not set");
  plateSize = plateInstance->transform().Size();
  scrollRect = gameObject()->template GetComponentInChildren<engine::ScrollRect>(true);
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
    listSizeY = static_cast<int>(view.y / step) + 1;
    plateCount = listSizeX * (listSizeY + 1);
  } else {
    float step = plateSize.x + offsetSize.x;
    if (step <= 0) return Fail("plates with gaps are not wider than 0");
    listSizeX = static_cast<int>(view.x / step) + 1;
    listSizeY = std::max(1, listSize);
    plateCount = (listSizeX + 1) * listSizeY;
  }

  std::vector<T*> plates = contentRect->template GetComponentsInChildren<T>(true);
  if (static_cast<int>(plates.size()) > plateCount)
    return Fail("the content holds " + std::to_string(plates.size()) + " plates, more than the " +
                std::to_string(plateCount) + " the view needs");
  while (static_cast<int>(plates.size()) < plateCount) {
    engine::GameObject* copy = plateCopy_.Describes(plateInstance.get()) ? plateCopy_.Instantiate(contentRect.get()) : nullptr;
    T* plate = copy ? copy->template GetComponent<T>() : nullptr;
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
    listData.push_back({false, engine::Ref<T>(plates[i])});
  }
  isAlreadyListPlate = true;
}

template <class T>
void UiListCtrl<T>::HookPlate(T* plate) {
  engine::Ref<T> ref(plate);
  // A plate may outlive its control (the control removed from its object).
  std::weak_ptr<engine::AliveToken> alive = AliveHandle();
  auto report = [this, ref, alive](Callback UiListCtrl::*which) {
    if (alive.expired() || !ref) return;
    const Callback& fn = this->*which;
    if (fn) fn(ref->Idx());
  };
  engine::GameObject* o = plate->gameObject();
  if (auto* button = o->template GetComponentInChildren<engine::Button>(true))
    button->onClick.AddListener([report] { report(&UiListCtrl::pushButtonCallback); });
  if (auto* custom = o->template GetComponentInChildren<UiCustomButton>(true)) {
    custom->onLongPress.AddListener([report] { report(&UiListCtrl::longPressButtonCallback); });
    custom->onRightClick.AddListener([report] { report(&UiListCtrl::rightClickButtonCallback); });
  }
}

template <class T>
void UiListCtrl<T>::InitListCtrl(int data_num) {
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

template <class T>
void UiListCtrl<T>::OnRelease() {
  for (auto& p : listData)
    if (p.plateObject) p.plateObject->OnRelease();
}

template <class T>
void UiListCtrl<T>::Update_PlateSizeList() {
  plateSizeList.assign(listDataSize, plateSize);
  CalculatePlatePosList();
}

template <class T>
void UiListCtrl<T>::CalculatePlatePosList() {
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

template <class T>
void UiListCtrl<T>::PositionsChanged() {
  positionsAscending_[0] = list_detail::IsAscending(platePosList, 0);
  positionsAscending_[1] = list_detail::IsAscending(platePosList, 1);
  lineHint_ = 0;
}

template <class T>
void UiListCtrl<T>::Update_ContentRectSize() {
  if (plateSizeList.empty() || platePosList.empty() || !contentRect) return;
  engine::Vector2 e = platePosList.back() + plateSizeList.back();
  e = {std::abs(e.x), std::abs(e.y)};
  engine::Transform& content = contentRect->transform();
  if (Vertical()) content.sizeDelta.y = e.y;
  else content.sizeDelta.x = e.x;
}

template <class T>
int UiListCtrl<T>::CalcListLine(E_AXIS axis) {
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

template <class T>
void UiListCtrl<T>::Update_PlateIndex() {
  int line = CalcListLine(Vertical() ? E_AXIS::Y : E_AXIS::X);
  int width = LineWidth();
  for (size_t i = 0; i < listData.size(); ++i)
    if (listData[i].plateObject) listData[i].plateObject->SetIdx(static_cast<int>(i) + line * width);
}

template <class T>
void UiListCtrl<T>::Update_PlatePos() {
  Update_PlateIndex();
  for (auto& p : listData) {
    T* plate = p.plateObject.get();
    if (!plate) continue;
    int idx = plate->Idx();
    if (idx >= 0 && idx < listDataSize && idx < static_cast<int>(platePosList.size()))
      plate->transform().anchoredPosition = platePosList[idx];
  }
}

template <class T>
void UiListCtrl<T>::ShiftLines(int lines, bool forward, int across, int along) {
  // The grid holds `along` + 1 lines of `across` plates; line k of lane j is at j + across * k.
  int total = along + 1;
  if (lines >= total) {
    // Every plate leaves the view: all are filled again, and a whole turn of the
    // grid changes nothing, so only the remainder needs moving.
    for (auto& p : listData) p.isUpdate = true;
    lines %= total;
  }
  for (int n = 0; n < lines; ++n)
    for (int j = 0; j < across; ++j) {
      if (forward) {
        ScrollCtrl_Plate taken = listData[j];
        taken.isUpdate = true;
        for (int k = 0; k < along; ++k) listData[j + across * k] = listData[j + across * (k + 1)];
        listData[along * across + j] = taken;
      } else {
        ScrollCtrl_Plate taken = listData[along * across + j];
        taken.isUpdate = true;
        for (int k = along - 1; k >= 0; --k) listData[j + across * (k + 1)] = listData[j + across * k];
        listData[j] = taken;
      }
    }
}

template <class T>
void UiListCtrl<T>::UpdatePlateYList(int target) {
  if (static_cast<int>(listData.size()) < listSizeX * (listSizeY + 1)) return;
  ShiftLines(std::abs(listLinePosY - target), target > listLinePosY, listSizeX, listSizeY);
  Update_PlatePos();
  Update_PlateIndex();
  listLinePosY = target;
}

template <class T>
void UiListCtrl<T>::UpdatePlateXList(int target) {
  if (static_cast<int>(listData.size()) < (listSizeX + 1) * listSizeY) return;
  ShiftLines(std::abs(listLinePosX - target), target > listLinePosX, listSizeY, listSizeX);
  Update_PlatePos();
  Update_PlateIndex();
  listLinePosX = target;
}

template <class T>
void UiListCtrl<T>::Update() {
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
      p.isUpdate = false;
      UpdatePlate_Core(p);
    }
}

template <class T>
void UiListCtrl<T>::UpdatePlate_Core(ScrollCtrl_Plate& ctrlPlate) {
  T* plate = ctrlPlate.plateObject.get();
  if (!plate) return;
  bool visible = plate->Idx() >= 0 && plate->Idx() < listDataSize;
  if (plate->gameObject()->activeSelf() != visible) plate->gameObject()->SetActive(visible);
  if (visible) UpdatePlate(ctrlPlate);
}

template <class T>
void UiListCtrl<T>::UpdatePlateByIdx(int idx) {
  for (auto& p : listData)
    if (p.plateObject && p.plateObject->Idx() == idx) {
      UpdatePlate_Core(p);
      return;
    }
}

template <class T>
void UiListCtrl<T>::UpdateAllPlate() {
  for (auto& p : listData)
    if (p.plateObject && p.plateObject->Idx() >= 0 && p.plateObject->Idx() < listDataSize) UpdatePlate_Core(p);
}

template <class T>
void UiListCtrl<T>::AddPlateData() {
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
  for (auto& p : listData)
    if (p.plateObject && p.plateObject->Idx() == listDataSize - 1) p.isUpdate = true;
}

// ---------------------------------------------------------------- flexible sizes

template <class T>
void UiListFlexibleCtrl<T>::Update_PlateSizeList() {
  this->plateSizeList.resize(this->listDataSize, this->plateSize);
  for (int i = 0; i < this->listDataSize; ++i) UpdateSize(i);
  CalculatePlatePosList();
}

template <class T>
void UiListFlexibleCtrl<T>::CalculatePlatePosList() {
  auto& sizes = this->plateSizeList;
  auto& pos = this->platePosList;
  pos.resize(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (i == 0) {
      pos[0] = this->offSetInitPos;
      continue;
    }
    engine::Vector2 along = this->Vertical() ? engine::Vector2{0, sizes[i - 1].y} : engine::Vector2{sizes[i - 1].x, 0};
    pos[i] = pos[i - 1] + along + this->offsetSize;
  }
}

}  // namespace Zenfold
