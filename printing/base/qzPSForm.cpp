// The printing system's base form.
#include "printing/base/qzPSForm.h"

#include "platform/gui/SysServices.h"
#include "platform/rtl/Registry.h"
#include "printing/base/qzPSEngn.h"

IMPLEMENT_CLASS(TCustomqzPSForm)

TCustomqzPSForm::TCustomqzPSForm(TComponent* AOwner) : TForm(AOwner) {}

TCustomqzPSForm::~TCustomqzPSForm() {
  // A form freed without BeforeDestruction still stores the base form's values
  // (a derived form's own are gone with its part); a failure there goes nowhere.
  if (!fSaved) {
    try {
      TCustomqzPSForm::BeforeDestruction();
    } catch (...) {
    }
  }
}

String TCustomqzPSForm::RegistryKey() const {
  const String& root = PSEngine()->GetRegistryPath();
  if (root.empty()) return String();
  return root + (root.back() == '\\' ? "" : "\\") + ClassType()->ClassName();
}

void TCustomqzPSForm::AfterConstruction() {
  if (Constructed()) return;
  InitializeFormOptions();
  TForm::AfterConstruction();
  // Taken now, while the form is whole: its class names the key.
  fKey = RegistryKey();
  if (!fKey.empty()) LoadFromRegistry(fKey);
}

void TCustomqzPSForm::BeforeDestruction() {
  if (!fSaved) {
    fSaved = true;
    if (const String key = fKey.empty() ? RegistryKey() : fKey; !key.empty()) {
      try {
        SaveToRegistry(key);
      } catch (const Exception&) {
        // the layout is lost; the form goes all the same
      }
    }
  }
  TForm::BeforeDestruction();
}

void TCustomqzPSForm::LoadFromRegistry(const String& Key) {
  if (!PSEngine()->SaveFormsPosition()) return;
  try {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(Key)) return;
    auto read = [&](const char* name, int fallback) { return reg.ValueExists(name) ? reg.ReadInteger(name) : fallback; };
    // A layout stored on another screen size is not taken.
    const TRect screen = GetDesktopWorkArea();
    if (read("ScreenWidth", screen.Width()) != screen.Width() || read("ScreenHeight", screen.Height()) != screen.Height())
      return;
    SetBounds(read("Left", Left()), read("Top", Top()), read("Width", Width()), read("Height", Height()));
    const int state = read("WindowState", int(wsNormal));
    SetWindowState(state == int(wsMaximized) ? wsMaximized : wsNormal);
  } catch (const Exception&) {
    // a damaged layout leaves the form as it was made
  }
}

void TCustomqzPSForm::SaveToRegistry(const String& Key) {
  if (!PSEngine()->SaveFormsPosition()) return;
  TRegistry reg;
  if (!reg.OpenKey(Key, true)) return;
  const TRect screen = GetDesktopWorkArea();
  reg.WriteInteger("WindowState", int(WindowState()));
  reg.WriteInteger("Left", Left());
  reg.WriteInteger("Top", Top());
  reg.WriteInteger("Width", Width());
  reg.WriteInteger("Height", Height());
  reg.WriteInteger("ScreenWidth", screen.Width());
  reg.WriteInteger("ScreenHeight", screen.Height());
}

void TCustomqzPSForm::SetShowSizeGrip(bool Value) {
  if (fShowSizeGrip == Value) return;
  fShowSizeGrip = Value;
  InvalidateSizeGrip();
}

bool TCustomqzPSForm::SizeGripShowing() const { return fShowSizeGrip && FormShowsSizeGrip(this); }

void TCustomqzPSForm::InvalidateSizeGrip() {
  if (!HandleAllocated()) return;
  const TRect grip = SizeGripRect(ClientRect());
  InvalidateRect(Handle(), &grip, true);
}

void TCustomqzPSForm::Paint() {
  TForm::Paint();
  if (SizeGripShowing()) DrawSizeGrip(Canvas()->Handle(), ClientRect());
}

void TCustomqzPSForm::Resize() {
  TForm::Resize();
  if (fShowSizeGrip) InvalidateSizeGrip();
}

void TCustomqzPSForm::Dispatch(TMessage& Message) {
  TForm::Dispatch(Message);
  if (Message.Msg == WM_NCHITTEST && Message.Result == HTCLIENT && SizeGripShowing() &&
      SizeGripRect(ClientRect())
          .Contains(ScreenToClient(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)))))
    Message.Result = HTBOTTOMRIGHT;
}
