// A component printer with a fixture report (200 rows: 4 pages on A4) on the
// fake printer "Laser", and a standard preview form bound to it as the
// printer binds the window it makes; dialogs answer from a script.
#pragma once

#include <gtest/gtest.h>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/print/FakePrinter.h"
#include "platform/print/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "printing/previewwindow/qzPSPrVwStd.h"
#include "tests/printing/engine/Fixture.h"

// The printer's building and printing states, set by a test.
class TStatePrinter : public TqzComponentPrinter {
 public:
  void SetBuilding(bool Value) { fBuilding = Value; }
  void SetPrinting(bool Value) { fPrinting = Value; }
};

class PreviewWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    SetPrinterBackend(&Fake);
    Fake.AddPrinter("Laser", true);
    delete SetPrinter(nullptr);
    SetDialogPresenter(&Presenter);
    Link.Rows = 200;
    Link.SetComponent(&Source);
    Printer.AddLink(&Link);
    Printer.RebuildReport(&Link);
  }
  void TearDown() override {
    delete Window;
    Window = nullptr;
    Printer.RemoveLink(&Link);
    SetDialogPresenter(nullptr);
    delete SetPrinter(nullptr);
    SetPrinterBackend(nullptr);
  }
  // The window as the printer makes and binds it.
  TqzfmStdPreview* Open() {
    Window = new TqzfmStdPreview();
    Window->AfterConstruction();
    Window->BeginUpdate();
    Window->SetComponentPrinter(&Printer);
    Window->SetEnableOptions(Printer.PreviewOptions().EnableOptions);
    Window->SetVisibleOptions(Printer.PreviewOptions().VisibleOptions);
    Window->RefreshVisibleOptions();
    Window->SetPageCount(Link.GetPageCount());
    Window->SetSelPageIndex(0);
    Window->EndUpdate();
    Printer.SetPreviewWindow(Window);
    Printer.SetPreviewShown(true);
    Window->SetBounds(0, 0, 1000, 700);
    return Window;
  }
  String Panel(int Index) const { return Window->StatusBar()->Panels()->Items(Index)->Text(); }

  TComponent Source{nullptr};  // what the report is built from
  TFakePrinterBackend Fake;
  TScriptedPresenter Presenter;
  TStatePrinter Printer;
  TFixtureLink Link;
  TqzfmStdPreview* Window = nullptr;
};
