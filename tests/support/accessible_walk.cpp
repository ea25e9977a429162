/*
 * Reads a window's accessibility tree the way a screen reader would, and records accessibility
 * events raised by this process. readTree walks full child objects recursively and reads simple
 * elements through their parent by child id, building a tree of ReadNode values that findNode,
 * nodesOfRole and describeTree then query or print. findObject runs a separate live search that
 * hands back a referenced object and child id for acting on. EventListener keeps one file-wide
 * pointer to the current listener so the static hook callback has somewhere to append what it
 * hears.
 */
#include "support/accessible_walk.h"

#include <cstdio>
#include <memory>

#include "ui/host/accessibility.h"
#include "ui/primitives/drawing.h"

namespace xh::test {

namespace {

// Takes ownership of the BSTR and frees it on every path, so callers must not free it again; a
// null BSTR gives an empty string.
std::string text(BSTR b) {
  std::string out = b ? narrow(std::wstring_view(b, SysStringLen(b))) : std::string();
  SysFreeString(b);
  return out;
}

// The VT_I4 variant that names a child id (or CHILDID_SELF) for the IAccessible getters; it holds
// no reference, so it needs no clearing.
VARIANT childVariant(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// Each query that fails or returns another variant type leaves that field at its default. The
// location is turned from origin plus size into a rectangle: x 10, y 20, w 100, h 30 gives {10,
// 20, 110, 50}.
ReadNode readOne(IAccessible* object, long id, bool element) {
  ReadNode node;
  node.element = element;
  node.id = id;
  const VARIANT self = childVariant(id);
  BSTR name = nullptr;
  if (object->get_accName(self, &name) == S_OK) node.name = text(name);
  VARIANT v;
  VariantInit(&v);
  if (object->get_accRole(self, &v) == S_OK && v.vt == VT_I4) node.role = v.lVal;
  VariantClear(&v);
  if (object->get_accState(self, &v) == S_OK && v.vt == VT_I4) node.state = v.lVal;
  VariantClear(&v);
  long x = 0, y = 0, w = 0, h = 0;
  if (object->accLocation(&x, &y, &w, &h, self) == S_OK) node.location = {x, y, x + w, y + h};
  return node;
}

// AccessibleChildren may return fewer entries than the count asked for, so only the first `got`
// are used. Full objects recurse through readTree; integer entries are simple elements read from
// this parent and marked as elements.
void readChildren(IAccessible* object, ReadNode& into) {
  long count = 0;
  if (object->get_accChildCount(&count) != S_OK || count <= 0) return;
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  long got = 0;
  if (FAILED(AccessibleChildren(object, 0, count, children.data(), &got))) return;
  for (long k = 0; k < got; ++k) {
    VARIANT& c = children[static_cast<std::size_t>(k)];
    if (c.vt == VT_DISPATCH && c.pdispVal) {
      IAccessible* child = nullptr;
      if (SUCCEEDED(c.pdispVal->QueryInterface(kAccessibleInterface, reinterpret_cast<void**>(&child)))) {
        into.children.push_back(readTree(child));
        child->Release();
      }
    } else if (c.vt == VT_I4) {
      into.children.push_back(readOne(object, c.lVal, true));
    }
    // Clears every returned variant, releasing the dispatch references AccessibleChildren handed
    // out.
    VariantClear(&c);
  }
}

// Pointers refer into the tree passed in and stay valid only while that tree is alive and
// unchanged.
void collect(const ReadNode& node, int role, std::vector<const ReadNode*>& out) {
  if (node.role == role) out.push_back(&node);
  for (const ReadNode& c : node.children) collect(c, role, out);
}

// Indents two spaces per level; a node at depth 2 at {10, 20, 110, 50} prints four spaces, the
// role and quoted name, any states in brackets, then " (10, 20, 100 x 30)".
void describe(const ReadNode& node, int depth, std::string& out) {
  char place[96];
  std::snprintf(place, sizeof place, " (%ld, %ld, %ld x %ld)", node.location.left, node.location.top,
                node.location.right - node.location.left, node.location.bottom - node.location.top);
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + roleName(node.role) + " \"" + node.name + "\"";
  const std::string states = stateNames(node.state);
  if (!states.empty()) out += " [" + states + "]";
  out += place;
  out += "\n";
  for (const ReadNode& c : node.children) describe(c, depth + 1, out);
}

// Depth first through full objects: the object holding the named node, and its child id.
bool search(IAccessible* object, const std::string& name, int role, Found& found) {
  // Role 0 means any role, in this check and in the element check below.
  const ReadNode self = readOne(object, CHILDID_SELF, false);
  if (self.name == name && (!role || self.role == role)) {
    // The caller owns the reference added here; the extra AddRef keeps a child object alive after
    // the caller releases its own.
    object->AddRef();
    found = {object, CHILDID_SELF};
    return true;
  }
  long count = 0;
  if (object->get_accChildCount(&count) != S_OK || count <= 0) return false;
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  long got = 0;
  if (FAILED(AccessibleChildren(object, 0, count, children.data(), &got))) return false;
  bool done = false;
  for (long k = 0; k < got; ++k) {
    VARIANT& c = children[static_cast<std::size_t>(k)];
    // Once a match is found the remaining children are not read, but the loop keeps going so each
    // variant is still cleared.
    if (!done && c.vt == VT_DISPATCH && c.pdispVal) {
      IAccessible* child = nullptr;
      if (SUCCEEDED(c.pdispVal->QueryInterface(kAccessibleInterface, reinterpret_cast<void**>(&child)))) {
        done = search(child, name, role, found);
        child->Release();
      }
    } else if (!done && c.vt == VT_I4) {
      const ReadNode element = readOne(object, c.lVal, true);
      if (element.name == name && (!role || element.role == role)) {
        object->AddRef();
        found = {object, c.lVal};
        done = true;
      }
    }
    VariantClear(&c);
  }
  return done;
}

// Only one listener is served at a time: the most recently constructed one, until its destructor
// clears this.
EventListener* listening = nullptr;

}  // namespace

// The caller owns the returned reference and must Release it.
IAccessible* clientObject(HWND window) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kAccessibleInterface,
                                        reinterpret_cast<void**>(&object)))) {
    return nullptr;
  }
  return object;
}

ReadNode readTree(IAccessible* object) {
  ReadNode node = readOne(object, CHILDID_SELF, false);
  readChildren(object, node);
  return node;
}

ReadNode readTree(HWND window) {
  IAccessible* object = clientObject(window);
  // Without a client object the result is an empty default node with no children.
  if (!object) return {};
  ReadNode node = readTree(object);
  object->Release();
  return node;
}

// Depth first, parent before children; the returned pointer points into root.
const ReadNode* findNode(const ReadNode& root, const std::string& name, int role) {
  if (root.name == name && (!role || root.role == role)) return &root;
  for (const ReadNode& c : root.children) {
    if (const ReadNode* found = findNode(c, name, role)) return found;
  }
  return nullptr;
}

std::vector<const ReadNode*> nodesOfRole(const ReadNode& root, int role) {
  std::vector<const ReadNode*> out;
  collect(root, role, out);
  return out;
}

std::string describeTree(const ReadNode& root) {
  std::string out;
  describe(root, 0, out);
  return out;
}

// Unknown roles print as their number, for example "role 42".
std::string roleName(int role) {
  switch (role) {
    case ROLE_SYSTEM_CLIENT: return "client";
    case ROLE_SYSTEM_WINDOW: return "window";
    case ROLE_SYSTEM_MENUPOPUP: return "menu";
    case ROLE_SYSTEM_MENUITEM: return "menu item";
    case ROLE_SYSTEM_PAGETAB: return "page tab";
    case ROLE_SYSTEM_PUSHBUTTON: return "push button";
    case ROLE_SYSTEM_LIST: return "list";
    case ROLE_SYSTEM_LISTITEM: return "list item";
    case ROLE_SYSTEM_GRAPHIC: return "graphic";
    case ROLE_SYSTEM_STATICTEXT: return "static text";
    case ROLE_SYSTEM_SCROLLBAR: return "scroll bar";
    case ROLE_SYSTEM_GROUPING: return "grouping";
    default: return "role " + std::to_string(role);
  }
}

// Names appear in table order rather than bit order, so focused plus focusable gives "focused,
// focusable"; a state with none of these bits gives an empty string.
std::string stateNames(int state) {
  static const struct {
    int bit;
    const char* name;
  } kNames[] = {{STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_SELECTED, "selected"},
                {STATE_SYSTEM_FOCUSED, "focused"},         {STATE_SYSTEM_PRESSED, "pressed"},
                {STATE_SYSTEM_CHECKED, "checked"},         {STATE_SYSTEM_HOTTRACKED, "hot"},
                {STATE_SYSTEM_INVISIBLE, "invisible"},     {STATE_SYSTEM_OFFSCREEN, "offscreen"},
                {STATE_SYSTEM_FOCUSABLE, "focusable"},     {STATE_SYSTEM_SELECTABLE, "selectable"},
                {STATE_SYSTEM_HASPOPUP, "has popup"}};
  std::string out;
  for (const auto& n : kNames) {
    if (!(state & n.bit)) continue;
    if (!out.empty()) out += ", ";
    out += n.name;
  }
  return out;
}

// When nothing matches or there is no client object, found.object stays nullptr and nothing needs
// releasing.
Found findObject(HWND window, const std::string& name, int role) {
  Found found;
  IAccessible* client = clientObject(window);
  if (!client) return found;
  search(client, name, role, found);
  client->Release();
  return found;
}

EventListener::EventListener(DWORD first, DWORD last) {
  // Set before hooking so the callback finds this listener from the first event on.
  listening = this;
  hook_ = SetWinEventHook(first, last, nullptr, &EventListener::onEvent, GetCurrentProcessId(), 0,
                          WINEVENT_OUTOFCONTEXT);
}

EventListener::~EventListener() {
  if (hook_) UnhookWinEvent(hook_);
  listening = nullptr;
}

void CALLBACK EventListener::onEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                                     DWORD) {
  // Events reaching the callback after the listener is destroyed are dropped.
  if (!listening) return;
  HeardEvent heard{event, window, object, child, 0, {}};
  IAccessible* source = nullptr;
  VARIANT which;
  VariantInit(&which);
  // Only client objects are resolved to a role and name; other events are stored with role 0 and
  // an empty name.
  if (object == OBJID_CLIENT &&
      SUCCEEDED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child), &source,
                                          &which)) &&
      source) {
    // AccessibleObjectFromEvent may return a simple element id in `which`; otherwise the source
    // object itself is read.
    const ReadNode node = readOne(source, which.vt == VT_I4 ? which.lVal : CHILDID_SELF, false);
    heard.role = node.role;
    heard.name = node.name;
    source->Release();
  }
  listening->heard_.push_back(std::move(heard));
}

std::vector<std::string> EventListener::names(DWORD event) const {
  std::vector<std::string> out;
  for (const HeardEvent& e : heard_) {
    if (e.event == event) out.push_back(e.name);
  }
  return out;
}

}  // namespace xh::test
