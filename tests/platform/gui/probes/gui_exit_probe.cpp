// A program that ends in the ways a main block may end, for the exit tests:
// "leave" draws text, pictures and a form and returns from main without the
// unit finalization; "throw" lets an exception escape the main block; "finish"
// finalizes in order. A message box it shows is written to standard output.
#include <cstdio>
#include <cstring>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/Overlay.h"
#include "platform/gui/StdCtrls.h"

namespace {

class TPrintingPresenter : public TScriptedPresenter {
 public:
  int MessageBox(const String& Text, const String& Caption, UINT Flags) override {
    std::printf("MessageBox: %s\n", Text.c_str());
    std::fflush(stdout);
    return TScriptedPresenter::MessageBox(Text, Caption, Flags);
  }
};

TPrintingPresenter gPresenter;

void UseTheWindowLayer() {
  TBitmap bmp(80, 20);
  bmp.Canvas()->TextOut(2, 2, "Grüße");
  TMetafile meta;
  {
    TMetafileCanvas canvas(&meta, nullptr);
    canvas.TextOut(0, 0, "Köln");
  }
  TBitmap target(80, 20);
  target.Canvas()->Draw(0, 0, &meta);
  target.Canvas()->StretchDraw(TRect(0, 0, 40, 10), &meta);
  TMetafile meta2;
  {
    TMetafileCanvas canvas(&meta2, nullptr);
    canvas.Draw(0, 0, &bmp);
    canvas.Font()->SetName("Arial");
    canvas.TextOut(0, 0, "Grüße");
  }
  target.Canvas()->Draw(0, 0, &meta2);
  auto* form = new TForm(Application);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetText("Straße");
  form->Show();
  Application->ProcessMessages();
  // Drawn "on the screen", it shows in a window kept for the whole program.
  HDC screen = GetDC(GetDesktopWindow());
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(screen, TRect(10, 10, 20, 20), green);
  DeleteObject(green);
  ReleaseDC(GetDesktopWindow(), screen);
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  FormsInitialization(argc, argv);
  SetDialogPresenter(&gPresenter);
  UseTheWindowLayer();
  if (std::strcmp(mode, "throw") == 0) throw EInvalidOperation("Die Datei fehlt");
  if (std::strcmp(mode, "finish") == 0) {
    AtGuiRuntimeEnd([] { std::printf("end routine: window system %s\n", GuiRuntimeReady() ? "up" : "down"); });
    FormsFinalization();
    DoneGuiRuntime();
  }
  return 0;
}
