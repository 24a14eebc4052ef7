// Window messages of the platform: message numbers with their Win32 values, the
// message record with its typed views, virtual-key codes, hit-test, dialog-code
// and mouse-key constants, shift states and keyboard shortcuts. Message numbers
// are ours and never Qt's; the translation from Qt happens once, in WinUser.cpp.
#pragma once

#include <initializer_list>

#include "platform/rtl/Sets.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Types.h"

using WPARAM = NativeUInt;
using LPARAM = NativeInt;
using LRESULT = NativeInt;
using UINT = Cardinal;
using DWORD = LongWord;
using BOOL = bool;

struct HWND__;
// A window handle names one of our window objects; handles are never reused, so
// a stale handle stays invalid for IsWindow and for queued messages.
using HWND = HWND__*;

constexpr Word LOWORD(NativeUInt v) { return static_cast<Word>(v & 0xFFFF); }
constexpr Word HIWORD(NativeUInt v) { return static_cast<Word>((v >> 16) & 0xFFFF); }
constexpr LongInt MAKELONG(Word lo, Word hi) {
  return static_cast<LongInt>(static_cast<LongWord>(lo) | (static_cast<LongWord>(hi) << 16));
}
constexpr LPARAM MAKELPARAM(Integer lo, Integer hi) {
  return static_cast<LPARAM>(static_cast<LongWord>(MAKELONG(static_cast<Word>(lo), static_cast<Word>(hi))));
}
constexpr WPARAM MAKEWPARAM(Integer lo, Integer hi) { return static_cast<WPARAM>(static_cast<LongWord>(MAKELPARAM(lo, hi))); }
// Signed coordinates packed into a message parameter, as GET_X_LPARAM reads them.
constexpr Integer GET_X_LPARAM(LPARAM v) { return static_cast<Smallint>(v & 0xFFFF); }
constexpr Integer GET_Y_LPARAM(LPARAM v) { return static_cast<Smallint>((v >> 16) & 0xFFFF); }
constexpr LPARAM PointToLParam(TPoint p) { return MAKELPARAM(p.X, p.Y); }

// ---------------------------------------------------------------------------
// Window messages
// ---------------------------------------------------------------------------

constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
               WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
               WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E,
               WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUERYENDSESSION = 0x0011, WM_QUIT = 0x0012,
               WM_ERASEBKGND = 0x0014, WM_SYSCOLORCHANGE = 0x0015, WM_SHOWWINDOW = 0x0018,
               WM_WININICHANGE = 0x001A, WM_SETTINGCHANGE = WM_WININICHANGE, WM_ACTIVATEAPP = 0x001C,
               WM_FONTCHANGE = 0x001D, WM_TIMECHANGE = 0x001E, WM_CANCELMODE = 0x001F, WM_SETCURSOR = 0x0020,
               WM_MOUSEACTIVATE = 0x0021, WM_GETMINMAXINFO = 0x0024, WM_NEXTDLGCTL = 0x0028,
               WM_DRAWITEM = 0x002B, WM_MEASUREITEM = 0x002C, WM_DELETEITEM = 0x002D, WM_VKEYTOITEM = 0x002E,
               WM_CHARTOITEM = 0x002F, WM_SETFONT = 0x0030, WM_GETFONT = 0x0031, WM_COMPAREITEM = 0x0039,
               WM_WINDOWPOSCHANGING = 0x0046, WM_WINDOWPOSCHANGED = 0x0047, WM_COPYDATA = 0x004A,
               WM_NOTIFY = 0x004E, WM_HELP = 0x0053, WM_CONTEXTMENU = 0x007B, WM_GETICON = 0x007F,
               WM_SETICON = 0x0080, WM_NCCREATE = 0x0081, WM_NCDESTROY = 0x0082, WM_NCCALCSIZE = 0x0083,
               WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085, WM_NCACTIVATE = 0x0086, WM_GETDLGCODE = 0x0087,
               WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2,
               WM_NCLBUTTONDBLCLK = 0x00A3, WM_NCRBUTTONDOWN = 0x00A4, WM_NCRBUTTONUP = 0x00A5,
               WM_NCRBUTTONDBLCLK = 0x00A6, WM_NCMBUTTONDOWN = 0x00A7, WM_NCMBUTTONUP = 0x00A8,
               WM_NCMBUTTONDBLCLK = 0x00A9, WM_KEYFIRST = 0x0100, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101,
               WM_CHAR = 0x0102, WM_DEADCHAR = 0x0103, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105,
               WM_SYSCHAR = 0x0106, WM_SYSDEADCHAR = 0x0107, WM_KEYLAST = 0x0108,
               WM_IME_STARTCOMPOSITION = 0x010D, WM_IME_ENDCOMPOSITION = 0x010E, WM_IME_COMPOSITION = 0x010F,
               WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113,
               WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115, WM_INITMENU = 0x0116, WM_INITMENUPOPUP = 0x0117,
               WM_MENUSELECT = 0x011F, WM_MENUCHAR = 0x0120, WM_ENTERIDLE = 0x0121,
               WM_CTLCOLORMSGBOX = 0x0132, WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORLISTBOX = 0x0134,
               WM_CTLCOLORBTN = 0x0135, WM_CTLCOLORDLG = 0x0136, WM_CTLCOLORSCROLLBAR = 0x0137,
               WM_CTLCOLORSTATIC = 0x0138, WM_MOUSEFIRST = 0x0200, WM_MOUSEMOVE = 0x0200,
               WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
               WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
               WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209,
               WM_MOUSEWHEEL = 0x020A, WM_MOUSELAST = 0x020A, WM_MOUSEHWHEEL = 0x020E,
               WM_PARENTNOTIFY = 0x0210, WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212,
               WM_SIZING = 0x0214, WM_CAPTURECHANGED = 0x0215, WM_MOVING = 0x0216, WM_ENTERSIZEMOVE = 0x0231,
               WM_EXITSIZEMOVE = 0x0232, WM_DROPFILES = 0x0233, WM_IME_CHAR = 0x0286, WM_MOUSEHOVER = 0x02A1,
               WM_NCMOUSELEAVE = 0x02A2, WM_MOUSELEAVE = 0x02A3, WM_CUT = 0x0300, WM_COPY = 0x0301,
               WM_PASTE = 0x0302, WM_CLEAR = 0x0303, WM_UNDO = 0x0304, WM_DRAWCLIPBOARD = 0x0308,
               WM_CHANGECBCHAIN = 0x030D, WM_PRINT = 0x0317, WM_PRINTCLIENT = 0x0318, WM_APPCOMMAND = 0x0319,
               WM_THEMECHANGED = 0x031A, WM_CLIPBOARDUPDATE = 0x031D, WM_USER = 0x0400, WM_APP = 0x8000;
// What WM_PRINT and WM_PRINTCLIENT (WParam: the DC) paint.
constexpr LPARAM PRF_CHECKVISIBLE = 0x1, PRF_NONCLIENT = 0x2, PRF_CLIENT = 0x4, PRF_ERASEBKGND = 0x8,
                 PRF_CHILDREN = 0x10, PRF_OWNED = 0x20;

// Control messages of the platform's control layer.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_GOTFOCUS = CM_BASE + 2,
               CM_LOSTFOCUS = CM_BASE + 3, CM_CANCELMODE = CM_BASE + 4, CM_DIALOGKEY = CM_BASE + 5,
               CM_DIALOGCHAR = CM_BASE + 6, CM_FOCUSCHANGED = CM_BASE + 7, CM_PARENTFONTCHANGED = CM_BASE + 8,
               CM_PARENTCOLORCHANGED = CM_BASE + 9, CM_HITTEST = CM_BASE + 10, CM_VISIBLECHANGED = CM_BASE + 11,
               CM_ENABLEDCHANGED = CM_BASE + 12, CM_COLORCHANGED = CM_BASE + 13, CM_FONTCHANGED = CM_BASE + 14,
               CM_CURSORCHANGED = CM_BASE + 15, CM_CTL3DCHANGED = CM_BASE + 16,
               CM_PARENTCTL3DCHANGED = CM_BASE + 17, CM_TEXTCHANGED = CM_BASE + 18, CM_MOUSEENTER = CM_BASE + 19,
               CM_MOUSELEAVE = CM_BASE + 20, CM_MENUCHANGED = CM_BASE + 21, CM_APPKEYDOWN = CM_BASE + 22,
               CM_APPSYSCOMMAND = CM_BASE + 23, CM_BUTTONPRESSED = CM_BASE + 24,
               CM_SHOWINGCHANGED = CM_BASE + 25, CM_ENTER = CM_BASE + 26, CM_EXIT = CM_BASE + 27,
               CM_DESIGNHITTEST = CM_BASE + 28, CM_ICONCHANGED = CM_BASE + 29, CM_WANTSPECIALKEY = CM_BASE + 30,
               CM_INVOKEHELP = CM_BASE + 31, CM_WINDOWHOOK = CM_BASE + 32, CM_RELEASE = CM_BASE + 33,
               CM_SHOWHINTCHANGED = CM_BASE + 34, CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
               CM_SYSCOLORCHANGE = CM_BASE + 36, CM_WININICHANGE = CM_BASE + 37, CM_FONTCHANGE = CM_BASE + 38,
               CM_TIMECHANGE = CM_BASE + 39, CM_TABSTOPCHANGED = CM_BASE + 40, CM_UIACTIVATE = CM_BASE + 41,
               CM_UIDEACTIVATE = CM_BASE + 42, CM_DOCWINDOWACTIVATE = CM_BASE + 43,
               CM_CONTROLLISTCHANGE = CM_BASE + 44, CM_GETDATALINK = CM_BASE + 45, CM_CHILDKEY = CM_BASE + 46,
               CM_DRAG = CM_BASE + 47, CM_HINTSHOW = CM_BASE + 48, CM_DIALOGHANDLE = CM_BASE + 49,
               CM_ISTOOLCONTROL = CM_BASE + 50, CM_RECREATEWND = CM_BASE + 51, CM_INVALIDATE = CM_BASE + 52,
               CM_SYSFONTCHANGED = CM_BASE + 53, CM_CONTROLCHANGE = CM_BASE + 54, CM_CHANGED = CM_BASE + 55,
               CM_BORDERCHANGED = CM_BASE + 59, CM_BIDIMODECHANGED = CM_BASE + 60,
               CM_PARENTBIDIMODECHANGED = CM_BASE + 61, CM_MOUSEWHEEL = CM_BASE + 67, CM_ISSHORTCUT = CM_BASE + 68;

// Notifications reflected from a parent back to the child control that caused them.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_CHARTOITEM = CN_BASE + WM_CHARTOITEM, CN_COMMAND = CN_BASE + WM_COMMAND,
               CN_COMPAREITEM = CN_BASE + WM_COMPAREITEM, CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN,
               CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT, CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX,
               CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR, CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC,
               CN_DELETEITEM = CN_BASE + WM_DELETEITEM, CN_DRAWITEM = CN_BASE + WM_DRAWITEM,
               CN_HSCROLL = CN_BASE + WM_HSCROLL, CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM,
               CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY, CN_VKEYTOITEM = CN_BASE + WM_VKEYTOITEM,
               CN_VSCROLL = CN_BASE + WM_VSCROLL, CN_KEYDOWN = CN_BASE + WM_KEYDOWN, CN_KEYUP = CN_BASE + WM_KEYUP,
               CN_CHAR = CN_BASE + WM_CHAR, CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN,
               CN_SYSCHAR = CN_BASE + WM_SYSCHAR, CN_NOTIFY = CN_BASE + WM_NOTIFY;

// Edit-control messages (the rich-edit ones are WM_USER based).
constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETRECT = 0x00B2, EM_SETRECT = 0x00B3,
               EM_SETRECTNP = 0x00B4, EM_SCROLL = 0x00B5, EM_LINESCROLL = 0x00B6, EM_SCROLLCARET = 0x00B7,
               EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9, EM_GETLINECOUNT = 0x00BA, EM_LINEINDEX = 0x00BB,
               EM_GETTHUMB = 0x00BE, EM_LINELENGTH = 0x00C1, EM_REPLACESEL = 0x00C2, EM_GETLINE = 0x00C4,
               EM_LIMITTEXT = 0x00C5, EM_SETLIMITTEXT = EM_LIMITTEXT, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7,
               EM_FMTLINES = 0x00C8, EM_LINEFROMCHAR = 0x00C9, EM_SETTABSTOPS = 0x00CB,
               EM_SETPASSWORDCHAR = 0x00CC, EM_EMPTYUNDOBUFFER = 0x00CD, EM_GETFIRSTVISIBLELINE = 0x00CE,
               EM_SETREADONLY = 0x00CF, EM_GETPASSWORDCHAR = 0x00D2, EM_SETMARGINS = 0x00D3,
               EM_GETMARGINS = 0x00D4, EM_GETLIMITTEXT = 0x00D5, EM_POSFROMCHAR = 0x00D6, EM_CHARFROMPOS = 0x00D7,
               EM_CANPASTE = WM_USER + 50, EM_EXGETSEL = WM_USER + 52, EM_EXLIMITTEXT = WM_USER + 53,
               EM_EXLINEFROMCHAR = WM_USER + 54, EM_EXSETSEL = WM_USER + 55, EM_FINDTEXT = WM_USER + 56,
               EM_GETCHARFORMAT = WM_USER + 58, EM_GETEVENTMASK = WM_USER + 59, EM_GETPARAFORMAT = WM_USER + 61,
               EM_GETSELTEXT = WM_USER + 62, EM_HIDESELECTION = WM_USER + 63, EM_SETBKGNDCOLOR = WM_USER + 67,
               EM_SETCHARFORMAT = WM_USER + 68, EM_SETEVENTMASK = WM_USER + 69, EM_SETOLECALLBACK = WM_USER + 70,
               EM_SETPARAFORMAT = WM_USER + 71, EM_GETTEXTRANGE = WM_USER + 75, EM_SETUNDOLIMIT = WM_USER + 82,
               EM_REDO = WM_USER + 84, EM_CANREDO = WM_USER + 85, EM_SETTEXTMODE = WM_USER + 89,
               EM_GETTEXTMODE = WM_USER + 90, EM_GETTEXTLENGTHEX = WM_USER + 95;
constexpr UINT EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
               EN_MAXTEXT = 0x0501, EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602, EN_SELCHANGE = 0x0702;

// List-box messages and notifications.
constexpr UINT LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182,
               LB_SELITEMRANGEEX = 0x0183, LB_RESETCONTENT = 0x0184, LB_SETSEL = 0x0185, LB_SETCURSEL = 0x0186,
               LB_GETSEL = 0x0187, LB_GETCURSEL = 0x0188, LB_GETTEXT = 0x0189, LB_GETTEXTLEN = 0x018A,
               LB_GETCOUNT = 0x018B, LB_SELECTSTRING = 0x018C, LB_GETTOPINDEX = 0x018E, LB_FINDSTRING = 0x018F,
               LB_GETSELCOUNT = 0x0190, LB_GETSELITEMS = 0x0191, LB_SETTABSTOPS = 0x0192,
               LB_GETHORIZONTALEXTENT = 0x0193, LB_SETHORIZONTALEXTENT = 0x0194, LB_SETCOLUMNWIDTH = 0x0195,
               LB_SETTOPINDEX = 0x0197, LB_GETITEMRECT = 0x0198, LB_GETITEMDATA = 0x0199, LB_SETITEMDATA = 0x019A,
               LB_SELITEMRANGE = 0x019B, LB_SETANCHORINDEX = 0x019C, LB_GETANCHORINDEX = 0x019D,
               LB_SETCARETINDEX = 0x019E, LB_GETCARETINDEX = 0x019F, LB_SETITEMHEIGHT = 0x01A0,
               LB_GETITEMHEIGHT = 0x01A1, LB_FINDSTRINGEXACT = 0x01A2, LB_SETCOUNT = 0x01A7,
               LB_ITEMFROMPOINT = 0x01A9;
constexpr Integer LB_OKAY = 0, LB_ERR = -1;
constexpr UINT LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5;

// Combo-box messages and notifications.
constexpr UINT CB_GETEDITSEL = 0x0140, CB_LIMITTEXT = 0x0141, CB_SETEDITSEL = 0x0142, CB_ADDSTRING = 0x0143,
               CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146, CB_GETCURSEL = 0x0147, CB_GETLBTEXT = 0x0148,
               CB_GETLBTEXTLEN = 0x0149, CB_INSERTSTRING = 0x014A, CB_RESETCONTENT = 0x014B,
               CB_FINDSTRING = 0x014C, CB_SELECTSTRING = 0x014D, CB_SETCURSEL = 0x014E, CB_SHOWDROPDOWN = 0x014F,
               CB_GETITEMDATA = 0x0150, CB_SETITEMDATA = 0x0151, CB_GETDROPPEDCONTROLRECT = 0x0152,
               CB_SETITEMHEIGHT = 0x0153, CB_GETITEMHEIGHT = 0x0154, CB_SETEXTENDEDUI = 0x0155,
               CB_GETEXTENDEDUI = 0x0156, CB_GETDROPPEDSTATE = 0x0157, CB_FINDSTRINGEXACT = 0x0158,
               CB_GETTOPINDEX = 0x015B, CB_SETTOPINDEX = 0x015C, CB_GETHORIZONTALEXTENT = 0x015D,
               CB_SETHORIZONTALEXTENT = 0x015E, CB_GETDROPPEDWIDTH = 0x015F, CB_SETDROPPEDWIDTH = 0x0160;
constexpr Integer CB_OKAY = 0, CB_ERR = -1;
constexpr UINT CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5,
               CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10;

// Button messages, check states and notifications.
constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
               BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5, BM_GETIMAGE = 0x00F6, BM_SETIMAGE = 0x00F7;
constexpr UINT BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2, BST_PUSHED = 4, BST_FOCUS = 8;
constexpr UINT BN_CLICKED = 0, BN_DOUBLECLICKED = 5, BN_DBLCLK = BN_DOUBLECLICKED;

// Scroll codes of WM_HSCROLL/WM_VSCROLL, scroll-bar kinds, and the status-bar
// messages that share the SB_ prefix.
constexpr Word SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2,
               SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5,
               SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
constexpr Integer SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
constexpr UINT SB_SETTEXT = WM_USER + 1, SB_GETTEXT = WM_USER + 2, SB_GETTEXTLENGTH = WM_USER + 3,
               SB_SETPARTS = WM_USER + 4, SB_GETPARTS = WM_USER + 6, SB_GETBORDERS = WM_USER + 7,
               SB_SETMINHEIGHT = WM_USER + 8, SB_SIMPLE = WM_USER + 9, SB_GETRECT = WM_USER + 10;

// Hit-test codes of WM_NCHITTEST.
constexpr Integer HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3,
                  HTGROWBOX = 4, HTSIZE = HTGROWBOX, HTMENU = 5, HTHSCROLL = 6, HTVSCROLL = 7, HTMINBUTTON = 8,
                  HTMAXBUTTON = 9, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14,
                  HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18, HTCLOSE = 20, HTHELP = 21;

// Answers to WM_GETDLGCODE.
constexpr Integer DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
                  DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
                  DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
                  DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000;

// Mouse-key flags in the WParam of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
                 MK_MBUTTON = 0x0010;

// Bit of a keystroke message's LParam telling that Alt was held.
constexpr LPARAM KF_ALTDOWN_LPARAM = 0x20000000;
constexpr Integer WHEEL_DELTA = 120;

// Activation states (WM_ACTIVATE) and answers to WM_MOUSEACTIVATE.
constexpr Word WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
constexpr Integer MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4;

// WM_SYSCOMMAND codes.
constexpr WPARAM SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
                 SC_NEXTWINDOW = 0xF040, SC_CLOSE = 0xF060, SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120;

// ---------------------------------------------------------------------------
// Virtual-key codes
// ---------------------------------------------------------------------------

constexpr Word VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04, VK_BACK = 0x08,
               VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
               VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
               VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
               VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_EXECUTE = 0x2B,
               VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F, VK_LWIN = 0x5B,
               VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_NUMPAD1 = 0x61, VK_NUMPAD2 = 0x62,
               VK_NUMPAD3 = 0x63, VK_NUMPAD4 = 0x64, VK_NUMPAD5 = 0x65, VK_NUMPAD6 = 0x66, VK_NUMPAD7 = 0x67,
               VK_NUMPAD8 = 0x68, VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C,
               VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2 = 0x71,
               VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78,
               VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B, VK_F24 = 0x87, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
               VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4,
               VK_RMENU = 0xA5, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
               VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC,
               VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2, VK_PROCESSKEY = 0xE5,
               VK_PACKET = 0xE7;
// Letters and digits are their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).

// ---------------------------------------------------------------------------
// Message record and typed views
// ---------------------------------------------------------------------------

// wParam of WM_SETICON and WM_GETICON.
enum : WPARAM { ICON_SMALL = 0, ICON_BIG = 1 };

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;

  Word WParamLo() const { return LOWORD(WParam); }
  Word WParamHi() const { return HIWORD(WParam); }
  Word LParamLo() const { return LOWORD(static_cast<NativeUInt>(LParam)); }
  Word LParamHi() const { return HIWORD(static_cast<NativeUInt>(LParam)); }
};

// A bit field of one message parameter, read and written like a member of a
// record laid over the message (Message.CharCode = 0).
template <class T, class P, int Shift = 0, int Bits = 8 * sizeof(T)>
class TMsgField {
 public:
  explicit TMsgField(P& param) : fParam(param) {}
  TMsgField(const TMsgField&) = delete;
  operator T() const {  // NOLINT: reads like the field it stands for
    using U = std::make_unsigned_t<P>;
    U v = (static_cast<U>(fParam) >> Shift);
    if constexpr (Bits < 64) v &= (static_cast<U>(1) << Bits) - 1;
    if constexpr (std::is_signed_v<T> && Bits < 64) {
      using S = std::make_signed_t<U>;
      if (v & (static_cast<U>(1) << (Bits - 1))) return static_cast<T>(static_cast<S>(v | ~((static_cast<U>(1) << Bits) - 1)));
    }
    return static_cast<T>(v);
  }
  TMsgField& operator=(T value) {
    using U = std::make_unsigned_t<P>;
    U mask = Bits < 64 ? ((static_cast<U>(1) << Bits) - 1) << Shift : ~static_cast<U>(0);
    U v = (static_cast<U>(value) << Shift) & mask;
    fParam = static_cast<P>((static_cast<U>(fParam) & ~mask) | v);
    return *this;
  }
  

 private:
  P& fParam;
};

// A pointer carried in a message parameter.
template <class T, class P>
class TMsgPtr {
 public:
  explicit TMsgPtr(P& param) : fParam(param) {}
  TMsgPtr(const TMsgPtr&) = delete;
  operator T*() const { return reinterpret_cast<T*>(fParam); }  // NOLINT
  T* operator->() const { return reinterpret_cast<T*>(fParam); }
  TMsgPtr& operator=(T* p) {
    fParam = reinterpret_cast<P>(p);
    return *this;
  }

 private:
  P& fParam;
};

// Base of the typed views: Msg and Result are the message's own.
struct TMessageView {
  explicit TMessageView(TMessage& m) : Message(m), Msg(m.Msg), Result(m.Result) {}
  TMessageView(const TMessageView&) = delete;
  TMessage& Message;
  UINT& Msg;
  LRESULT& Result;
};

// WM_KEYDOWN/UP, WM_CHAR, WM_SYS*, CN_KEY*, CM_DIALOGKEY, CM_DIALOGCHAR, CM_WANTSPECIALKEY.
struct TWMKey : TMessageView {
  explicit TWMKey(TMessage& m) : TMessageView(m), CharCode(m.WParam), KeyData(m.LParam) {}
  TMsgField<Word, WPARAM, 0, 16> CharCode;
  TMsgField<LongInt, LPARAM, 0, 32> KeyData;
};
using TWMChar = TWMKey;
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMSysKeyDown = TWMKey;
using TWMSysChar = TWMKey;
using TCMDialogKey = TWMKey;
using TCMDialogChar = TWMKey;
using TCMWantSpecialKey = TWMKey;

// Client and non-client mouse messages.
struct TWMMouse : TMessageView {
  explicit TWMMouse(TMessage& m) : TMessageView(m), Keys(m.WParam), XPos(m.LParam), YPos(m.LParam) {}
  TMsgField<LongInt, WPARAM, 0, 32> Keys;
  TMsgField<Smallint, LPARAM, 0, 16> XPos;
  TMsgField<Smallint, LPARAM, 16, 16> YPos;
  TPoint Pos() const { return {GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}; }
};
using TWMLButtonDown = TWMMouse;
using TWMLButtonUp = TWMMouse;
using TWMLButtonDblClk = TWMMouse;
using TWMRButtonDown = TWMMouse;
using TWMRButtonUp = TWMMouse;
using TWMMouseMove = TWMMouse;
using TWMContextMenu = TWMMouse;  // the point is in screen coordinates; (-1, -1) = from the keyboard

// WM_NC* mouse messages: the hit code in WParam, the point in screen coordinates.
struct TWMNCHitMessage : TMessageView {
  explicit TWMNCHitMessage(TMessage& m) : TMessageView(m), HitTest(m.WParam), XCursor(m.LParam), YCursor(m.LParam) {}
  TMsgField<LongInt, WPARAM, 0, 32> HitTest;
  TMsgField<Smallint, LPARAM, 0, 16> XCursor;
  TMsgField<Smallint, LPARAM, 16, 16> YCursor;
};
using TWMNCLButtonDown = TWMNCHitMessage;
using TWMNCLButtonDblClk = TWMNCHitMessage;
using TWMNCMouseMove = TWMNCHitMessage;

// WM_NCHITTEST: the point in screen coordinates; the answer is an HT* code.
struct TWMNCHitTest : TMessageView {
  explicit TWMNCHitTest(TMessage& m) : TMessageView(m), XPos(m.LParam), YPos(m.LParam) {}
  TMsgField<Smallint, LPARAM, 0, 16> XPos;
  TMsgField<Smallint, LPARAM, 16, 16> YPos;
  TPoint Pos() const { return {GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}; }
};

// The payload of WM_COPYDATA: an application-defined id and a block of bytes
// that stays valid for the duration of the send.
struct COPYDATASTRUCT {
  NativeUInt dwData = 0;
  DWORD cbData = 0;
  void* lpData = nullptr;
};

struct TWindowPos {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  Integer x = 0, y = 0, cx = 0, cy = 0;
  UINT flags = 0;
};

// WM_GETMINMAXINFO: the smallest and largest whole-window size the user may
// give a top-level window by dragging its frame. The platform asks with no
// limits (every coordinate 0); a coordinate left 0 sets none.
struct TMinMaxInfo {
  TPoint ptReserved;
  TPoint ptMaxSize;
  TPoint ptMaxPosition;
  TPoint ptMinTrackSize;
  TPoint ptMaxTrackSize;
};
using MINMAXINFO = TMinMaxInfo;

// WM_NCCALCSIZE: rgrc[0] holds the window rectangle in parent coordinates and
// receives the client rectangle.
struct TNCCalcSizeParams {
  TRect rgrc[3];
  TWindowPos* lppos = nullptr;
};
struct TWMNCCalcSize : TMessageView {
  explicit TWMNCCalcSize(TMessage& m) : TMessageView(m), CalcValidRects(m.WParam), CalcSize_Params(m.LParam) {}
  TMsgField<bool, WPARAM, 0, 1> CalcValidRects;
  TMsgPtr<TNCCalcSizeParams, LPARAM> CalcSize_Params;
};

struct TWMWindowPosMsg : TMessageView {
  explicit TWMWindowPosMsg(TMessage& m) : TMessageView(m), WindowPos(m.LParam) {}
  TMsgPtr<TWindowPos, LPARAM> WindowPos;
};
using TWMWindowPosChanged = TWMWindowPosMsg;
using TWMWindowPosChanging = TWMWindowPosMsg;

// WM_HSCROLL/WM_VSCROLL and their CN_ reflections: code and thumb position in
// WParam, the scroll-bar control's handle in LParam (0 for window scroll bars).
struct TWMScroll : TMessageView {
  explicit TWMScroll(TMessage& m) : TMessageView(m), ScrollCode(m.WParam), Pos(m.WParam), ScrollBar(m.LParam) {}
  TMsgField<Smallint, WPARAM, 0, 16> ScrollCode;
  TMsgField<Smallint, WPARAM, 16, 16> Pos;
  TMsgField<NativeInt, LPARAM> ScrollBar;
};
using TWMHScroll = TWMScroll;
using TWMVScroll = TWMScroll;

struct TWMSetCursor : TMessageView {
  explicit TWMSetCursor(TMessage& m) : TMessageView(m), CursorWnd(m.WParam), HitTest(m.LParam), MouseMsg(m.LParam) {}
  TMsgField<NativeUInt, WPARAM> CursorWnd;
  TMsgField<Smallint, LPARAM, 0, 16> HitTest;
  TMsgField<Word, LPARAM, 16, 16> MouseMsg;
};

struct TWMTimer : TMessageView {
  explicit TWMTimer(TMessage& m) : TMessageView(m), TimerID(m.WParam) {}
  TMsgField<NativeUInt, WPARAM> TimerID;
};

// WM_SETFOCUS: WParam is the window that lost the focus; WM_KILLFOCUS: the one
// that receives it.
struct TWMFocus : TMessageView {
  explicit TWMFocus(TMessage& m) : TMessageView(m), FocusedWnd(m.WParam) {}
  TMsgField<NativeUInt, WPARAM> FocusedWnd;
  HWND Wnd() const { return reinterpret_cast<HWND>(Message.WParam); }
};
using TWMSetFocus = TWMFocus;
using TWMKillFocus = TWMFocus;

struct TWMGetDlgCode : TMessageView {
  explicit TWMGetDlgCode(TMessage& m) : TMessageView(m), Unused(m.WParam), MsgPtr(m.LParam) {}
  TMsgField<NativeUInt, WPARAM> Unused;
  TMsgField<NativeInt, LPARAM> MsgPtr;  // the key message being asked about, when there is one
};

// WM_MOUSEWHEEL: keys and the signed delta (120 per notch) in WParam, the
// point in screen coordinates in LParam.
struct TWMMouseWheel : TMessageView {
  explicit TWMMouseWheel(TMessage& m)
      : TMessageView(m), Keys(m.WParam), WheelDelta(m.WParam), XPos(m.LParam), YPos(m.LParam) {}
  TMsgField<Word, WPARAM, 0, 16> Keys;
  TMsgField<Smallint, WPARAM, 16, 16> WheelDelta;
  TMsgField<Smallint, LPARAM, 0, 16> XPos;
  TMsgField<Smallint, LPARAM, 16, 16> YPos;
};

struct TWMSize : TMessageView {
  explicit TWMSize(TMessage& m) : TMessageView(m), SizeType(m.WParam), Width(m.LParam), Height(m.LParam) {}
  TMsgField<LongInt, WPARAM, 0, 32> SizeType;
  TMsgField<Word, LPARAM, 0, 16> Width;
  TMsgField<Word, LPARAM, 16, 16> Height;
};

struct TWMActivate : TMessageView {
  explicit TWMActivate(TMessage& m) : TMessageView(m), Active(m.WParam), Minimized(m.WParam), ActiveWindow(m.LParam) {}
  TMsgField<Word, WPARAM, 0, 16> Active;
  TMsgField<bool, WPARAM, 16, 1> Minimized;
  TMsgField<NativeInt, LPARAM> ActiveWindow;
};

struct TWMCommand : TMessageView {
  explicit TWMCommand(TMessage& m) : TMessageView(m), ItemID(m.WParam), NotifyCode(m.WParam), Ctl(m.LParam) {}
  TMsgField<Word, WPARAM, 0, 16> ItemID;
  TMsgField<Word, WPARAM, 16, 16> NotifyCode;
  TMsgField<NativeInt, LPARAM> Ctl;
};

struct TCopyDataStruct {
  NativeUInt dwData = 0;
  DWORD cbData = 0;
  const void* lpData = nullptr;
};
struct TWMCopyData : TMessageView {
  explicit TWMCopyData(TMessage& m) : TMessageView(m), From(m.WParam), CopyDataStruct(m.LParam) {}
  TMsgField<NativeUInt, WPARAM> From;
  TMsgPtr<TCopyDataStruct, LPARAM> CopyDataStruct;
};

// WM_NOTIFY's LParam starts with this.
struct TNMHdr {
  HWND hwndFrom = nullptr;
  NativeUInt idFrom = 0;
  UINT code = 0;
};

// WM_DRAWITEM's LParam (reflected to the control as CN_DRAWITEM).
struct TDrawItemStruct {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  class TDeviceContext* hDC = nullptr;
  TRect rcItem;
  NativeUInt itemData = 0;
};
constexpr UINT ODT_MENU = 1, ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4, ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4;
constexpr UINT ODS_SELECTED = 0x1, ODS_GRAYED = 0x2, ODS_DISABLED = 0x4, ODS_CHECKED = 0x8, ODS_FOCUS = 0x10,
               ODS_DEFAULT = 0x20, ODS_COMBOBOXEDIT = 0x1000;

// WM_MEASUREITEM's LParam; the window of the item rides along so that the message can be reflected.
struct TMeasureItemStruct {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  NativeUInt itemData = 0;
  HWND hwndItem = nullptr;
};

struct TWMCaptureChanged : TMessageView {
  explicit TWMCaptureChanged(TMessage& m) : TMessageView(m) {}
  HWND NewCapture() const { return reinterpret_cast<HWND>(Message.LParam); }
};

// ---------------------------------------------------------------------------
// Shift states and shortcuts
// ---------------------------------------------------------------------------

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

constexpr TShiftStateItem SetHigh(TShiftStateItem) { return ssDouble; }
using TShiftState = TSet<TShiftStateItem>;

// Shift, Alt and Ctrl as the key data of a keystroke message and the key-state
// service report them.
TShiftState KeyDataToShiftState(LPARAM keyData);
// Shift, Ctrl and the buttons from the MK_* flags of a mouse message; Alt from the key-state service.
TShiftState KeysToShiftState(WPARAM keys);
TShiftState KeyboardStateToShiftState();

using TShortCut = Word;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
// "Ctrl+Shift+F5", "Del", "Alt+X"; 0 gives "".
String ShortCutToText(TShortCut ShortCut);
// The reverse of ShortCutToText, case-insensitive; unknown text gives 0.
TShortCut TextToShortCut(const String& Text);
