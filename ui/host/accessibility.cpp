// The IAccessible tree of a host window, the announcements, and the accessibility defaults of
// the control base.
#include "ui/host/accessibility.h"

#include <oleacc.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "ui/host/control.h"
#include "ui/host/host_window.h"
#include "ui/primitives/drawing.h"
#include "ui/primitives/input_args.h"

namespace xh {

namespace {

// A picture or panel without a name says nothing to a reader: its children stand in its place.
bool presentational(const Control& c) {
  const int role = c.accessibleRole();
  return (role == kRoleGraphic || role == kRoleGrouping) && c.accessibleName().empty();
}

void collectChildren(Control* first, std::vector<Control*>& out) {
  // Flattens the tree in sibling order. A hidden control is skipped along with its whole subtree.
  // A presentational control is replaced by its own visible children, recursively. Example: an
  // unnamed panel holding A and B, followed by button C, yields [A, B, C].
  for (Control* c = first; c; c = c->nextSibling()) {
    if (!c->visible()) continue;
    if (presentational(*c)) {
      collectChildren(c->firstChild(), out);
    } else {
      // A control counts as presentational only when its role is graphic or grouping and its name
      // is empty. Naming such a control puts it back in the tree.
      out.push_back(c);
    }
  }
}

// The nearest ancestor shown in the tree; nullptr for the root.
Control* treeParent(const Control& c) {
  // Starts at the parent and skips presentational ancestors, matching collectChildren so that
  // parent and child links agree. A control whose only ancestors are presentational gets nullptr,
  // which callers treat as the client object.
  for (Control* p = c.parentControl(); p; p = p->parentControl()) {
    if (!presentational(*p)) return p;
  }
  return nullptr;
}

bool isWithin(const Control* c, const Control* ancestor) {
  // The walk starts at c itself, so a control counts as within itself.
  for (const Control* p = c; p; p = p->parentControl()) {
    if (p == ancestor) return true;
  }
  return false;
}

// The topmost control shown in the tree under a client point: children first, later siblings
// over earlier ones; a disabled control is found too (it is still read).
Control* shownControlAt(Control* last, float x, float y) {
  // Walks backwards from the last sibling, so later siblings (drawn over earlier ones) win. A hit
  // child is preferred over its parent. A presentational control with no hit child is passed over,
  // and the search goes on to earlier siblings.
  for (Control* c = last; c; c = c->prevSibling()) {
    if (!c->visible() || !pointInRect(c->bounds(), x, y)) continue;
    if (Control* inner = shownControlAt(c->lastChild(), x, y)) return inner;
    if (!presentational(*c)) return c;
  }
  return nullptr;
}

BSTR toBstr(std::string_view gbk) {
  // The caller owns the returned BSTR. The length is passed explicitly rather than relying on a
  // terminator.
  const std::wstring wide = widen(gbk);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Text without the "&" that marks a mnemonic ("&&" stays one "&").
std::string withoutMnemonic(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Traces: "&File" gives "File", "A&&B" gives "A&B", and a trailing "&" is kept because there
    // is no following character to take its place.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// A logical client rectangle as the screen's device pixels a reader highlights.
RECT screenRect(const HostWindow& host, HWND window, const RectF& logical) {
  // Each edge is rounded on its own, rather than rounding the width, so two rectangles that touch
  // in logical units still touch in device pixels.
  const RectF r = host.toDevice(logical);
  POINT topLeft{static_cast<LONG>(std::lround(r.x)), static_cast<LONG>(std::lround(r.y))};
  POINT bottomRight{static_cast<LONG>(std::lround(r.right())), static_cast<LONG>(std::lround(r.bottom()))};
  ClientToScreen(window, &topLeft);
  ClientToScreen(window, &bottomRight);
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

const char* actionName(int role) {
  // Roles without a default action return nullptr. Both get_accDefaultAction and
  // accDoDefaultAction use this as their gate, so the two always agree on which targets act.
  switch (role) {
    case kRolePushButton:
      return "按下";
    case kRolePageTab:
      return "切换";
    case kRoleMenuItem:
      return "执行";
    case kRoleListItem:
      return "单击";
    default:
      return nullptr;
  }
}

// What one object stands for: the host's client (no control), a control, or an item of one.
struct Target {
  Control* control = nullptr;
  // 0 means the control itself; items are numbered from 1.
  int item = 0;
};

}  // namespace

// --- The object ------------------------------------------------------------------------------

class AccessibleObject final : public IAccessible {
 public:
  AccessibleObject(AccessibleTree& tree, HWND window, Control* control)
      : tree_(&tree), window_(window), control_(control) {
    // Registering lets the tree disconnect this object when its control or window goes away. refs_
    // starts at 1, so the creator holds the first reference.
    tree.objectMade(this);
  }
  AccessibleObject(const AccessibleObject&) = delete;
  AccessibleObject& operator=(const AccessibleObject&) = delete;

  // After this, alive() is false, so each IAccessible call returns CO_E_OBJNOTCONNECTED, and
  // Release no longer calls back into the tree.
  void disconnect() { tree_ = nullptr; }
  const Control* control() const { return control_; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    // All three interface ids are answered with the same pointer, because IAccessible derives from
    // IDispatch, which derives from IUnknown.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kAccessibleInterface) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    // The tree's list is told first, so it never holds a pointer to a deleted object.
    if (left == 0) {
      if (tree_) tree_->objectGone(this);
      delete this;
    }
    return left;
  }

  // IDispatch: readers call IAccessible directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // The private destructor forces every deletion to go through Release.
  ~AccessibleObject() = default;

  bool alive() const {
    // The object is live only if the tree is still connected, the host still has the same window
    // handle, and, for a control object, the host still owns that control.
    return tree_ && tree_->host().window() == window_ && (!control_ || tree_->host().owns(control_));
  }
  HostWindow& host() const { return tree_->host(); }
  // The children of a target: its items first, then the controls shown below it.
  std::vector<Control*> childControls(const Target& t) const {
    std::vector<Control*> out;
    // An item is a simple element and has no children.
    if (t.item) return out;
    collectChildren(t.control ? t.control->firstChild() : host().firstControl(), out);
    return out;
  }
  // Only a control target has items; the root object and items themselves report 0.
  int itemCount(const Target& t) const { return t.control && !t.item ? t.control->accessibleDescription().itemCount : 0; }
  // The target a VARIANT names from this object: itself, a child by its index, or anything
  // the host's ids name.
  std::optional<Target> resolve(const VARIANT& v) const;
  Target self() const { return {control_, 0}; }
  IDispatch* objectFor(Control* control) const {
    return new (std::nothrow) AccessibleObject(*tree_, window_, control);
  }

  int roleOf(const Target& t) const;
  std::string nameOf(const Target& t) const;
  int stateOf(const Target& t) const;
  std::optional<RectF> rectOf(const Target& t) const;

  ULONG refs_ = 1;
  AccessibleTree* tree_;
  HWND window_;
  Control* control_;  // nullptr: the client area itself
};

std::optional<Target> AccessibleObject::resolve(const VARIANT& v) const {
  // Only VT_I4 ids are accepted. 0 means this object, a positive id is a child index, and a
  // negative id is one of the tree's ids as sent in events.
  if (v.vt != VT_I4) return std::nullopt;
  const LONG id = v.lVal;
  if (id == CHILDID_SELF) return self();
  if (id < 0) {
    auto [control, item] = tree_->fromId(id);
    if (!control) return std::nullopt;
    // A tree id whose item number exceeds the control's current item count is rejected, since the
    // items may have shrunk after the event was sent.
    if (item > control->accessibleDescription().itemCount) return std::nullopt;
    return Target{control, item};
  }
  // Positive ids put items first and then the shown child controls. Example: with 3 items and
  // controls [A, B], id 2 is item 2, id 4 gives k=0 (A), and id 6 gives k=2, which is out of
  // range.
  const int items = itemCount(self());
  if (id <= items) return Target{control_, static_cast<int>(id)};
  const std::vector<Control*> controls = childControls(self());
  const std::size_t k = static_cast<std::size_t>(id - items - 1);
  if (k >= controls.size()) return std::nullopt;
  return Target{controls[k], 0};
}

int AccessibleObject::roleOf(const Target& t) const {
  // The root's role comes from the tree, not from any control.
  if (!t.control) return tree_->rootRole();
  if (t.item) return t.control->accessibleItem(t.item).role;
  return t.control->accessibleRole();
}

std::string AccessibleObject::nameOf(const Target& t) const {
  if (t.control) return t.item ? t.control->accessibleItem(t.item).name : t.control->accessibleName();
  // A name set on the tree wins. A menu popup root otherwise has no name. Any other root falls
  // back to the window title, read into a 256-character buffer that truncates longer titles.
  if (tree_->rootName()) return *tree_->rootName();
  if (tree_->rootRole() == kRoleMenuPopup) return {};
  wchar_t title[256] = {};
  GetWindowTextW(window_, title, 256);
  return narrow(title);
}

int AccessibleObject::stateOf(const Target& t) const {
  const InputRouter& input = host().input();
  if (!t.control) {
    // The root's state comes from the window itself. It counts as focused only when the window has
    // keyboard focus and no control inside it holds the focus.
    int state = kAccessibleFocusable;
    if (!IsWindowVisible(window_)) state |= kAccessibleInvisible;
    if (!IsWindowEnabled(window_)) state |= kAccessibleUnavailable;
    if (GetFocus() == window_ && !input.focused()) state |= kAccessibleFocused;
    return state;
  }
  Control* c = t.control;
  int state = 0;
  bool shown = true;
  // A control is visible only if every control in its ancestor chain is visible.
  for (const Control* p = c; p; p = p->parentControl()) shown = shown && p->visible();
  if (!shown) state |= kAccessibleInvisible;
  if (t.item) {
    state |= c->accessibleItem(t.item).state;
    // An item with no rectangle is reported as offscreen, unless it is already marked invisible.
    if (!(state & kAccessibleInvisible) && !c->accessibleItem(t.item).rect) state |= kAccessibleOffscreen;
    if (c->disabled()) state |= kAccessibleUnavailable;
    if (input.focused() == c && c->accessibleDescription().currentItem == t.item) state |= kAccessibleFocused;
    return state;
  }
  state |= c->accessibleDescription().state | c->accessibleExtraState();
  // A disabled control is reported as unavailable and never as focusable.
  if (c->disabled()) {
    state |= kAccessibleUnavailable;
  } else if (c->focusable()) {
    state |= kAccessibleFocusable;
  }
  if (input.focused() == c && c->accessibleDescription().currentItem == 0) state |= kAccessibleFocused;
  if (input.hovered() == c) state |= kAccessibleHot;
  // Pressed needs a press in progress on this very control; merely being the last pressed control
  // is not enough.
  if (input.pressing() && input.pressed() == c) state |= kAccessiblePressed;
  return state;
}

std::optional<RectF> AccessibleObject::rectOf(const Target& t) const {
  if (!t.control) {
    const SIZE size = host().size();
    return RectF{0, 0, static_cast<float>(size.cx), static_cast<float>(size.cy)};
  }
  // An item rectangle may be absent, which makes accLocation return S_FALSE.
  if (t.item) return t.control->accessibleItem(t.item).rect;
  return t.control->bounds();
}

HRESULT AccessibleObject::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  if (!control_) {
    // The client object's parent is the system's standard object for the window itself.
    return CreateStdAccessibleObject(window_, OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(parent));
  }
  *parent = objectFor(treeParent(*control_));
  return *parent ? S_OK : E_OUTOFMEMORY;
}

HRESULT AccessibleObject::get_accChildCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  *count = static_cast<long>(itemCount(self()) + childControls(self()).size());
  return S_OK;
}

HRESULT AccessibleObject::get_accChild(VARIANT child, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  const std::optional<Target> t = resolve(child);
  if (!t) return E_INVALIDARG;
  // Items and this object itself get S_FALSE with a null pointer; the reader then addresses them
  // through this object plus the child id.
  if (t->item || t->control == control_) return S_FALSE;  // a simple element, or itself
  *out = objectFor(t->control);
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT AccessibleObject::get_accName(VARIANT child, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  const std::optional<Target> t = resolve(child);
  if (!t) return E_INVALIDARG;
  const std::string text = nameOf(*t);
  // An empty name is reported as S_FALSE with a null BSTR, not as an empty string.
  if (text.empty()) return S_FALSE;
  *name = toBstr(text);
  return S_OK;
}

HRESULT AccessibleObject::get_accValue(VARIANT child, BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  // No target has a value. A valid child gives S_FALSE and an invalid one gives E_INVALIDARG.
  // Description, help and keyboard shortcut reuse this same answer.
  return resolve(child) ? S_FALSE : E_INVALIDARG;
}

HRESULT AccessibleObject::get_accDescription(VARIANT child, BSTR* text) { return get_accValue(child, text); }
HRESULT AccessibleObject::get_accHelp(VARIANT child, BSTR* text) { return get_accValue(child, text); }
HRESULT AccessibleObject::get_accKeyboardShortcut(VARIANT child, BSTR* text) { return get_accValue(child, text); }

HRESULT AccessibleObject::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  // The out parameters are cleared even though the call is not implemented.
  if (file) *file = nullptr;
  if (topic) *topic = 0;
  return E_NOTIMPL;
}

HRESULT AccessibleObject::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  // The result is initialised before the liveness check, so any failure leaves it VT_EMPTY.
  VariantInit(role);
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  const std::optional<Target> t = resolve(child);
  if (!t) return E_INVALIDARG;
  role->vt = VT_I4;
  role->lVal = roleOf(*t);
  return S_OK;
}

HRESULT AccessibleObject::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  VariantInit(state);
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  const std::optional<Target> t = resolve(child);
  if (!t) return E_INVALIDARG;
  state->vt = VT_I4;
  state->lVal = stateOf(*t);
  return S_OK;
}

HRESULT AccessibleObject::get_accFocus(VARIANT* focus) {
  if (!focus) return E_POINTER;
  VariantInit(focus);
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  // Nothing is reported as focused unless the host window has keyboard focus.
  if (GetFocus() != window_) return S_FALSE;
  Control* focused = host().input().focused();
  // A presentational control is not in the tree, so focus on it is treated as focus on no control.
  if (focused && presentational(*focused)) focused = nullptr;
  if (focused == control_) {
    focus->vt = VT_I4;
    // For the root, this branch is reached when no control has focus. For a control, its current
    // item is reported, where 0 equals CHILDID_SELF.
    focus->lVal = control_ ? control_->accessibleDescription().currentItem : CHILDID_SELF;
    return S_OK;
  }
  // The root accepts any focused control. A control object reports focus only inside its own
  // subtree, returning even a deep descendant as a full object.
  if (!focused || (control_ && !isWithin(focused, control_))) return S_FALSE;
  focus->vt = VT_DISPATCH;
  focus->pdispVal = objectFor(focused);
  return focus->pdispVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT AccessibleObject::get_accSelection(VARIANT* selection) {
  if (!selection) return E_POINTER;
  VariantInit(selection);
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  const int items = itemCount(self());
  // The first selected item is returned as a child id; items selected after it are not reported.
  for (int i = 1; i <= items; ++i) {
    if (control_->accessibleItem(i).state & kAccessibleSelected) {
      selection->vt = VT_I4;
      selection->lVal = i;
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT AccessibleObject::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (!action) return E_POINTER;
  *action = nullptr;
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  const std::optional<Target> t = resolve(child);
  if (!t) return E_INVALIDARG;
  // The root, a disabled control and any target marked unavailable (including items of a disabled
  // control) have no default action.
  if (!t->control || t->control->disabled() || (stateOf(*t) & kAccessibleUnavailable)) return S_FALSE;
  const char* name = actionName(roleOf(*t));
  if (!name) return S_FALSE;
  *action = toBstr(name);
  return S_OK;
}

HRESULT AccessibleObject::accDoDefaultAction(VARIANT child) {
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  const std::optional<Target> t = resolve(child);
  if (!t) return E_INVALIDARG;
  // DISP_E_MEMBERNOTFOUND means the target never has an action. E_FAIL means it has one but is
  // currently unavailable or hidden.
  if (!t->control || !actionName(roleOf(*t))) return DISP_E_MEMBERNOTFOUND;
  if (stateOf(*t) & (kAccessibleUnavailable | kAccessibleInvisible)) return E_FAIL;
  // An item is acted on through a synthesized click at its rectangle; a control receives a posted
  // click event.
  if (t->item) {
    t->control->accessibleItemAction(t->item);
  } else {
    t->control->accessibleAction();
  }
  return S_OK;
}

HRESULT AccessibleObject::accSelect(long flags, VARIANT child) {
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  const std::optional<Target> t = resolve(child);
  if (!t) return E_INVALIDARG;
  // Only a bare take-focus request on a control is supported. The result then checks whether focus
  // really moved, giving S_FALSE if the control did not take it.
  if (flags != SELFLAG_TAKEFOCUS || !t->control || t->item) return DISP_E_MEMBERNOTFOUND;
  host().input().focus(t->control, true);
  return host().input().focused() == t->control ? S_OK : S_FALSE;
}

HRESULT AccessibleObject::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  *left = *top = *width = *height = 0;
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  const std::optional<Target> t = resolve(child);
  if (!t) return E_INVALIDARG;
  const std::optional<RectF> r = rectOf(*t);
  if (!r) return S_FALSE;
  // Logical client units are converted to device pixels and then to screen coordinates, as readers
  // expect.
  const RECT s = screenRect(host(), window_, *r);
  *left = s.left;
  *top = s.top;
  *width = s.right - s.left;
  *height = s.bottom - s.top;
  return S_OK;
}

HRESULT AccessibleObject::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  VariantInit(end);
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  const std::optional<Target> from = resolve(start);
  if (!from) return E_INVALIDARG;
  // Each step is a child of this object: its own index among this object's children.
  const long count = [&] {
    long n = 0;
    get_accChildCount(&n);
    return n;
  }();
  long index = 0;
  switch (direction) {
    case NAVDIR_FIRSTCHILD:
    case NAVDIR_LASTCHILD:
      // First and last child are asked only of this object itself. start is known to be VT_I4 here
      // because resolve accepted it.
      if (start.lVal != CHILDID_SELF) return E_INVALIDARG;
      index = direction == NAVDIR_FIRSTCHILD ? 1 : count;
      break;
    case NAVDIR_NEXT:
    case NAVDIR_PREVIOUS:
      // Siblings of a child of this object; a full object's siblings belong to its parent.
      if (start.lVal <= 0) return S_FALSE;
      index = start.lVal + (direction == NAVDIR_NEXT ? 1 : -1);
      break;
    default:
      return S_FALSE;
  }
  if (index < 1 || index > count) return S_FALSE;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = index;
  IDispatch* object = nullptr;
  // A child control comes back as a full object; an item, which get_accChild answers with S_FALSE,
  // comes back as its child id.
  if (get_accChild(v, &object) == S_OK && object) {
    end->vt = VT_DISPATCH;
    end->pdispVal = object;
  } else {
    end->vt = VT_I4;
    end->lVal = index;
  }
  return S_OK;
}

HRESULT AccessibleObject::accHitTest(long x, long y, VARIANT* child) {
  if (!child) return E_POINTER;
  VariantInit(child);
  if (!alive()) return CO_E_OBJNOTCONNECTED;
  POINT p{x, y};
  ScreenToClient(window_, &p);
  // The point goes from screen to client device pixels, then to logical units through the host's
  // conversion of a packed mouse position.
  const MouseAt at(host().logicalPoint(MouseAt(p.x, p.y).packed()));
  const float cx = static_cast<float>(at.x), cy = static_cast<float>(at.y);
  const std::optional<RectF> mine = rectOf(self());
  // A point outside this object's own rectangle gives S_FALSE.
  if (!mine || !pointInRect(*mine, cx, cy)) return S_FALSE;
  // The search covers the whole tree from the host's last top-level control, and the hit is then
  // limited to this object's subtree.
  Control* found = shownControlAt(host().lastControl(), cx, cy);
  // When the hit is this object, nothing, or a control outside this subtree (for example an
  // overlapping later sibling), the answer is this object, refined to an item whose rectangle
  // holds the point.
  if (found == control_ || !found || (control_ && !isWithin(found, control_))) {
    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
    const int items = itemCount(self());
    for (int i = 1; i <= items; ++i) {
      const std::optional<RectF> r = control_->accessibleItem(i).rect;
      if (r && pointInRect(*r, cx, cy)) {
        child->lVal = i;
        break;
      }
    }
    return S_OK;
  }
  child->vt = VT_DISPATCH;
  // The hit may be a deep descendant; it is returned directly as a full object.
  child->pdispVal = objectFor(found);
  return child->pdispVal ? S_OK : E_OUTOFMEMORY;
}

// --- The tree --------------------------------------------------------------------------------

bool AccessibleTree::answerGetObject(WPARAM wparam, LPARAM lparam, LRESULT& answer) {
  // Only requests for the client object are answered. OBJID_CLIENT is negative, so the low 32 bits
  // of lparam are compared as a signed value.
  if (static_cast<LONG>(static_cast<DWORD>(lparam)) != OBJID_CLIENT || !host_.window()) return false;
  // Handing the object over marshals it, which needs COM on this thread; a thread that has not
  // started it gets it here once (a thread in another mode keeps that mode and still works).
  static thread_local const HRESULT comStarted = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (void)comStarted;
  // A fresh root object is made for each request.
  auto* root = new (std::nothrow) AccessibleObject(*this, host_.window(), nullptr);
  if (!root) return false;
  answer = LresultFromObject(kAccessibleInterface, wparam, root);
  // LresultFromObject takes its own reference, so this drops the creator's. If marshalling failed,
  // this Release destroys the object.
  root->Release();
  return true;
}

LONG AccessibleTree::idOf(const Control* control, int item) {
  const std::pair<const Control*, int> key{control, item};
  // The lookup is linear. Entries are never removed here, so an id, once given, keeps naming the
  // same slot.
  auto it = std::find(ids_.begin(), ids_.end(), key);
  if (it == ids_.end()) it = ids_.insert(ids_.end(), key);
  // The slot at index k gets id -(k+1). Example: the first key gets -1 and the third gets -3,
  // keeping every id clear of 0 and of positive child indexes.
  return -static_cast<LONG>(it - ids_.begin()) - 1;
}

std::pair<Control*, int> AccessibleTree::fromId(LONG id) const {
  // This inverts idOf: -1 gives slot 0. The id >= 0 test comes first in the condition, so a
  // wrapped k is never used to index.
  const std::size_t k = static_cast<std::size_t>(-(id + 1));
  // The host must still own the control, so a slot for a removed control resolves to nothing.
  if (id >= 0 || k >= ids_.size() || !host_.owns(ids_[k].first)) return {nullptr, 0};
  return {const_cast<Control*>(ids_[k].first), ids_[k].second};
}

void AccessibleTree::controlGone(const Control* control) {
  // The id stays taken, so an event still queued for it resolves to nothing.
  for (auto& entry : ids_) {
    if (entry.first == control) entry.first = nullptr;
  }
  // Objects for the gone control are disconnected and dropped from the list. Their later Release
  // then skips objectGone, because tree_ is already null.
  std::erase_if(objects_, [control](AccessibleObject* object) {
    if (object->control() != control) return false;
    object->disconnect();
    return true;
  });
}

void AccessibleTree::disconnectAll() {
  // Every live object is cut off, and the ids are cleared, so numbering starts again from -1.
  for (AccessibleObject* object : objects_) object->disconnect();
  objects_.clear();
  ids_.clear();
}

// Called only from Release of an object that is still connected.
void AccessibleTree::objectGone(AccessibleObject* object) { std::erase(objects_, object); }

// --- Announcements ---------------------------------------------------------------------------

namespace {

void announce(DWORD event, Control& control, int item) {
  HostWindow* host = control.host();
  if (!host || !host->window() || !host->owns(&control)) return;
  // The event carries a tree id from idOf. A reader asking about that child id reaches resolve,
  // which maps it back through fromId.
  NotifyWinEvent(event, host->window(), OBJID_CLIENT, host->accessibility().idOf(&control, item));
}

}  // namespace

// Announces the current item, where 0 stands for the control itself.
void notifyFocus(Control& control) { announce(EVENT_OBJECT_FOCUS, control, control.accessibleDescription().currentItem); }

void notifyItemFocus(Control& control, int index) { announce(EVENT_OBJECT_FOCUS, control, index); }

void notifyItemSelection(Control& control, int index) {
  // Index 0 would mean the control itself, so anything below 1 is ignored.
  if (index < 1) return;
  announce(EVENT_OBJECT_SELECTION, control, index);
  // When the control holds input focus, focus also moves to the selected item, so the reader
  // follows the selection.
  if (control.host() && control.host()->input().focused() == &control) announce(EVENT_OBJECT_FOCUS, control, index);
}

void notifyNameChange(Control& control) { announce(EVENT_OBJECT_NAMECHANGE, control, 0); }

void notifyStateChange(Control& control) { announce(EVENT_OBJECT_STATECHANGE, control, 0); }

// --- The control base's part -----------------------------------------------------------------

namespace {

int roleOfKind(int kind) {
  switch (kind) {
    case kKindButton:
    case kKindButtonCreated:
    case kKindCaptionButton:
      return kRolePushButton;
    case kKindLabel:
      return kRoleStaticText;
    case kKindImageBox:
      return kRoleGraphic;
    case kKindListControl:
    case kKindCellList:
    case kKindTileGrid:
      return kRoleList;
    case kKindScrollBar:
      return kRoleScrollBar;
    case kKindMenuItem:
      return kRoleMenuItem;
    default:
      // The default role is grouping, so an unnamed control of any other kind is presentational
      // and hidden from the tree.
      return kRoleGrouping;
  }
}

}  // namespace

AccessibleDescription Control::accessibleDescription() const {
  AccessibleDescription description;
  // The role implied by the kind is set first; describeForReaders can then override it along with
  // the other fields.
  description.role = roleOfKind(kind());
  describeForReaders(description);
  return description;
}

int Control::accessibleRole() const {
  // A role set explicitly wins; kRoleNone means none was set.
  return accessibleRole_ != kRoleNone ? accessibleRole_ : accessibleDescription().role;
}

std::string Control::accessibleName() const {
  // The order is an explicit name, then the description's name without mnemonic marks, then the
  // tip text.
  if (accessibleName_) return *accessibleName_;
  std::string own = withoutMnemonic(accessibleDescription().name);
  return own.empty() ? tipText() : own;
}

std::string Control::accessibleName(std::string name) {
  // Setting the same name again sends no event. Otherwise the name is stored and a name change is
  // announced.
  if (accessibleName_ && *accessibleName_ == name) return name;
  accessibleName_ = std::move(name);
  notifyNameChange(*this);
  return *accessibleName_;
}

AccessibleItem Control::accessibleItem(int index) const {
  AccessibleItem item = describeItemForReaders(index);
  // The namer, when set, replaces only the item's name and keeps the rest of the description.
  if (accessibleItemNamer_) item.name = accessibleItemNamer_(index);
  return item;
}

// The click event is posted, so it runs later, not inside the reader's call.
void Control::accessibleAction() { postEvent(kEventClick); }

void Control::accessibleItemAction(int index) {
  const std::optional<RectF> r = accessibleItem(index).rect;
  // An item without a rectangle has no point to click, so nothing happens.
  if (!r || !hostWindow() || !host()) return;
  // Mouse messages carry device pixels.
  const POINT p = host()->devicePoint(r->x + r->width / 2, r->y + r->height / 2);
  const LPARAM at = MouseAt(p.x, p.y).packed();
  // A real click: the pointer arrives first (a list takes a press only on the row it hovers).
  PostMessageW(hostWindow(), WM_MOUSEMOVE, 0, at);
  PostMessageW(hostWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(hostWindow(), WM_LBUTTONUP, 0, at);
}

}  // namespace xh
