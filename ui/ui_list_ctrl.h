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
// [Split] All of the work is done by UiListCtrlBase (ui_list_ctrl.cpp), which
// holds its plates as UiListPlateBase. UiListCtrl<T> only says which plates are
// its own (components of class T, found with GetComponent<T>) and hands them to
// UpdatePlate typed; every plate the base holds came through it, so it is a T.
//
// Authored fields: "offSetInitPos", "offsetSize" ([x, y]), "listSize",
// "contentRect", "plateInstance", "emptyPlate" (object paths).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/object.h"
#include "engine/tween.h"
#include "ui/ui_list_plate_base.h"

namespace engine {
class ScrollRect;
class TemplateFields;
}  // namespace engine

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
  bool valid() const { return def_ != nullptr; }
  // True when this is the definition of `object` (and not of an object that was there before).
  bool Describes(const engine::GameObject* object) const { return valid() && object && of_.get() == object; }
  // A new object under `parent` built from the definition; null when invalid.
  engine::GameObject* Instantiate(engine::GameObject* parent) const;

 private:
  std::shared_ptr<const nlohmann::json> def_;  // the object's definition; null: invalid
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

class UiListCtrlBase : public engine::Component {
 public:
  enum class ListType { eVertical = 0, eHorizontal = 1, eMax = 2 };

  // One place of the plate grid.
  struct PlateSlot {
    bool isUpdate = false;  // fill the plate again at the next frame
    engine::Ref<UiListPlateBase> plateObject;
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
  std::vector<PlateSlot> listData;  // the grid, line by line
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
  // Shows the plate exactly when its index is an item, and fills it then.
  virtual void UpdatePlate_Core(PlateSlot& slot);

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
  UiListPlateBase* PlateShowing(int idx) const;

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The plates of this list's own class among the components under `content`.
  virtual std::vector<UiListPlateBase*> PlatesUnder(const engine::GameObject& content) const = 0;
  // The plate of this list's own class on `object`, or null.
  virtual UiListPlateBase* PlateOn(const engine::GameObject& object) const = 0;
  // Fills the plate of `slot` from the data item whose index is the plate's Idx.
  virtual void FillPlate(PlateSlot& slot) = 0;

  // After the item positions changed (sizes, count): the line search starts afresh.
  void PositionsChanged();
  // Places each item after the previous one along the scroll direction, by the
  // previous one's own size plus `offsetSize` (lists of items with sizes of their own).
  void PlaceItemsInSequence();
  bool Vertical() const { return listType == ListType::eVertical; }
  int LineWidth() const { return Vertical() ? listSizeX : listSizeY; }
  void Fail(const std::string& why);
  void HookPlate(UiListPlateBase* plate);
  // Moves the grid `lines` whole lines towards the front (forward) or the back.
  void ShiftLines(int lines, bool forward, int across, int along);

  Callback pushButtonCallback, rightClickButtonCallback, longPressButtonCallback;

 private:
  list_detail::TemplateCopy plateCopy_;
  bool positionsAscending_[2] = {true, true};
  int lineHint_ = 0;
};

template <class T>
class UiListCtrl : public UiListCtrlBase {
  static_assert(std::is_base_of_v<UiListPlateBase, T>, "list plates derive from UiListPlateBase");

 public:
  // The grid place being filled, with its plate typed.
  struct ScrollCtrl_Plate {
    bool& isUpdate;  // fill the plate again at the next frame
    engine::Ref<T> plateObject;
  };

  // Fills the plate from the data item whose index is the plate's Idx.
  virtual void UpdatePlate(ScrollCtrl_Plate& ctrlPlate) = 0;

  // The plate showing data index `idx`, or null.
  T* PlateShowing(int idx) const { return Typed(UiListCtrlBase::PlateShowing(idx)); }
  // The plate at grid place `place` (the order of listData), or null.
  T* PlateAt(std::size_t place) const {
    return place < listData.size() ? Typed(listData[place].plateObject.get()) : nullptr;
  }
  // Every grid place's plate in the order of listData; null where a plate is gone.
  std::vector<T*> Plates() const {
    std::vector<T*> out;
    out.reserve(listData.size());
    for (const PlateSlot& slot : listData) out.push_back(Typed(slot.plateObject.get()));
    return out;
  }

 protected:
  std::vector<UiListPlateBase*> PlatesUnder(const engine::GameObject& content) const override {
    std::vector<T*> found = content.template GetComponentsInChildren<T>(true);
    return std::vector<UiListPlateBase*>(found.begin(), found.end());
  }
  UiListPlateBase* PlateOn(const engine::GameObject& object) const override {
    return object.template GetComponent<T>();
  }
  void FillPlate(PlateSlot& slot) override {
    ScrollCtrl_Plate typed{slot.isUpdate, engine::Ref<T>(Typed(slot.plateObject.get()))};
    UpdatePlate(typed);
  }

 private:
  // Every plate of the base came from PlatesUnder or PlateOn.
  static T* Typed(UiListPlateBase* plate) { return static_cast<T*>(plate); }
};

// A list whose items have sizes of their own: the concrete class sets each
// item's size in UpdateSize(idx) through SetPlateSize. Items follow each other
// along the scroll direction, each placed after the previous one's size plus
// `offsetSize`.
template <class T>
class UiListFlexibleCtrl : public UiListCtrl<T> {
 public:
  using Base = UiListCtrl<T>;
  void CalculatePlatePosList() override { this->PlaceItemsInSequence(); }
  void Update_PlateSizeList() override {
    this->plateSizeList.resize(this->listDataSize, this->plateSize);
    for (int i = 0; i < this->listDataSize; ++i) UpdateSize(i);
    CalculatePlatePosList();
  }
  virtual void UpdateSize(int idx) = 0;
  void SetPlateSize(int idx, engine::Vector2 size) {
    if (idx >= 0 && idx < static_cast<int>(this->plateSizeList.size())) this->plateSizeList[idx] = size;
  }
};

}  // namespace Zenfold
