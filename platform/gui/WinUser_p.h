// Internal to platform/gui: the Qt widgets behind a window and the window
// object's bookkeeping that the control and form layers reach for (window
// flags of popups and tool windows, the widgets of a handle).
#pragma once

#include <QWidget>

#include "platform/gui/WinUser.h"

// The frame widget of a window (its whole rectangle, non-client area included)
// and the client widget inside it; nullptr for message windows and unknown handles.
// A child window draws without widgets of its own until these are asked for:
// then it gets them, for Qt widgets to live in.
QWidget* WindowFrameWidget(HWND wnd);
QWidget* WindowClientWidget(HWND wnd);
bool WindowHasWidgets(HWND wnd);
// The window a widget of ours belongs to, or nullptr.
HWND WidgetWindow(const QWidget* widget);

// Top-level kinds that Qt needs to know: popups that take the keyboard but never
// activate their form, tool windows, stay-on-top windows. Changing them keeps
// the window's geometry.
enum class TTopLevelKind { Normal, Popup, Tool, Hint };
void SetTopLevelKind(HWND wnd, TTopLevelKind kind);
void SetWindowTopMost(HWND wnd, bool topMost);
void SetWindowOpacity(HWND wnd, double opacity);
void SetWindowMouseTransparent(HWND wnd, bool transparent);
