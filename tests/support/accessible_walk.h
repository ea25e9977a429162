#pragma once
// A screen reader's view of a window, read in this process: the IAccessible tree a window
// answers WM_GETOBJECT with, walked the way a reader walks it (AccessibleObjectFromWindow,
// AccessibleChildren), and the events it announces, heard through an in-process WinEvent hook
// while the thread pumps its messages.
#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

namespace xh::test {

// One node of the tree as read: role, name (GBK), states, screen rectangle, and how it was
// reached: a full object of its own, or a simple element (`element` its id) of its parent.
struct ReadNode {
  int role = 0;
  std::string name;
  int state = 0;
  RECT location{};
  bool element = false;
  long id = CHILDID_SELF;
  std::vector<ReadNode> children;
};

// The window's client object, or nullptr.
IAccessible* clientObject(HWND window);
// The whole tree below (and including) the window's client.
ReadNode readTree(HWND window);
ReadNode readTree(IAccessible* object);
// The first node, depth first, with exactly this name and (when given) role; nullptr for none.
const ReadNode* findNode(const ReadNode& root, const std::string& name, int role = 0);
// Every node of a role, depth first.
std::vector<const ReadNode*> nodesOfRole(const ReadNode& root, int role);
// The tree as indented lines: "role "name" [states] (x, y, w x h)".
std::string describeTree(const ReadNode& root);
std::string roleName(int role);
std::string stateNames(int state);

// The object (and child id) a path of names leads to from the client: for accDoDefaultAction.
struct Found {
  IAccessible* object = nullptr;  // owned: Release it
  long child = CHILDID_SELF;
};
Found findObject(HWND window, const std::string& name, int role = 0);

// Events announced for windows of this process, each read as a reader reads it at once: the
// event's object's role and name.
struct HeardEvent {
  DWORD event = 0;
  HWND window = nullptr;
  long object = 0, child = 0;
  int role = 0;
  std::string name;
};
class EventListener {
 public:
  EventListener(DWORD first, DWORD last);
  ~EventListener();
  EventListener(const EventListener&) = delete;
  EventListener& operator=(const EventListener&) = delete;
  const std::vector<HeardEvent>& heard() const { return heard_; }
  // The names of the events of one kind, in order.
  std::vector<std::string> names(DWORD event) const;
  void clear() { heard_.clear(); }

 private:
  static void CALLBACK onEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD);
  HWINEVENTHOOK hook_ = nullptr;
  std::vector<HeardEvent> heard_;
};

}  // namespace xh::test
