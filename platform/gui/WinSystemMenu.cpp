// The system menu of a window: the window commands (restore, move, size,
// minimize, maximize, close) it offers to the window system's menu. A window
// gets its own copy on the first GetSystemMenu; reverting drops the copy, so
// the standard commands stand again.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gui/WinUser.h"

struct HMENU__ {
  HWND wnd = nullptr;
  std::vector<UINT> items;  // command ids, 0 for the separator
};

namespace {

std::vector<std::unique_ptr<HMENU__>> gSystemMenus;

HMENU__* Find(HMENU menu) {
  for (const auto& m : gSystemMenus)
    if (m.get() == menu) return m.get();
  return nullptr;
}

}  // namespace

HMENU GetSystemMenu(HWND wnd, BOOL revert) {
  // Menus of windows that have gone go with them.
  std::erase_if(gSystemMenus, [](const std::unique_ptr<HMENU__>& m) { return !IsWindow(m->wnd); });
  auto it = std::find_if(gSystemMenus.begin(), gSystemMenus.end(),
                         [wnd](const std::unique_ptr<HMENU__>& m) { return m->wnd == wnd; });
  if (revert) {
    if (it != gSystemMenus.end()) gSystemMenus.erase(it);
    return nullptr;
  }
  if (it != gSystemMenus.end()) return it->get();
  if (!IsWindow(wnd)) return nullptr;
  auto menu = std::make_unique<HMENU__>();
  menu->wnd = wnd;
  menu->items = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
  gSystemMenus.push_back(std::move(menu));
  return gSystemMenus.back().get();
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  HMENU__* m = Find(menu);
  if (!m) return false;
  if (flags & MF_BYPOSITION) {
    if (position >= m->items.size()) return false;
    m->items.erase(m->items.begin() + position);
    return true;
  }
  auto it = std::find(m->items.begin(), m->items.end(), position);
  if (it == m->items.end()) return false;
  m->items.erase(it);
  return true;
}

int GetMenuItemCount(HMENU menu) {
  const HMENU__* m = Find(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  const HMENU__* m = Find(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return UINT(-1);
  return m->items[size_t(position)];
}
