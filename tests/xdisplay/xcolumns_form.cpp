// The form of the real-display test of the tree list's column types: one tree
// list with a column of every type (memo, date, button, check, image, spin,
// pick, calculator, hyperlink, time, currency, graphic, blob, MRU and a
// wrapper that answers through the check column in the first row), two rows
// of values, buttons shown outside the editor. It writes where the cells of
// the focused first row stand on the screen and the colours it paints with
// (geometry.txt) into the folder named by its first argument.
#include <cstdio>
#include <fstream>

#include "classic/treelist/qzTL.h"
#include "classic/treelist/qzTLClms.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/ClassicUnits.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

String RedPicture(int W, int H) {
  TPicture picture;
  TBitmap* bmp = picture.Bitmap();
  bmp->SetSize(W, H);
  bmp->Canvas()->Brush()->SetColor(clRed);
  bmp->Canvas()->FillRect(TRect(0, 0, W, H));
  String s;
  SavePictureToString(&picture, s);
  return s;
}

class TColumnsForm : public TForm {
 public:
  TColumnsForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada column types");
    SetBounds(10, 40, 1000, 260);
    Images = new TImageList(this);
    Images->SetWidth(16);
    Images->SetHeight(16);
    {
      TBitmap red(16, 16);
      red.Canvas()->Brush()->SetColor(clRed);
      red.Canvas()->FillRect(TRect(0, 0, 16, 16));
      Images->Add(&red, nullptr);
    }
    Tree = new TCustomqzTreeListControl(this);
    Tree->SetName("Tree");
    Tree->SetBounds(5, 5, 985, 170);
    Tree->SetParent(this);
    Tree->SetShowGrid(true);
    Tree->SetHideSelection(false);
    Tree->SetOptions(Tree->Options() - TqzTreeListOptions{aoRowSelect});
    Tree->SetOptionsEx(Tree->OptionsEx() + TqzTreeListOptionsEx{aoShowButtonAlways});
    auto column = [this](TqzTreeListColumnClass cls, const char* caption) {
      TqzTreeListColumn* c = Tree->CreateColumn(cls);
      c->SetCaption(caption);
      c->SetWidth(64);
      fColumns.push_back(c);
      return c;
    };
    column(TqzTreeListMemoColumn::StaticClass(), "Memo");
    column(TqzTreeListDateColumn::StaticClass(), "Datum");
    column(TqzTreeListButtonColumn::StaticClass(), "Knopf");
    auto* check = static_cast<TqzTreeListCheckColumn*>(column(TqzTreeListCheckColumn::StaticClass(), "Prüfen"));
    auto* image = static_cast<TqzTreeListImageColumn*>(column(TqzTreeListImageColumn::StaticClass(), "Bild"));
    image->SetImages(Images);
    {
      TStringList values, indexes;
      values.SetText("1\n");
      indexes.SetText("0\n");
      image->SetValues(&values);
      image->SetImageIndexes(&indexes);
    }
    column(TqzTreeListSpinColumn::StaticClass(), "Zahl");
    column(TqzTreeListPickColumn::StaticClass(), "Wahl");
    column(TqzTreeListCalcColumn::StaticClass(), "Rechner");
    auto* link = static_cast<TqzTreeListHyperLinkColumn*>(column(TqzTreeListHyperLinkColumn::StaticClass(), "Link"));
    link->SetEditFontColor(clRed);
    link->SetSingleClick(true);
    column(TqzTreeListTimeColumn::StaticClass(), "Zeit");
    column(TqzTreeListCurrencyColumn::StaticClass(), "Betrag");
    column(TqzTreeListGraphicColumn::StaticClass(), "Grafik");
    column(TqzTreeListBlobColumn::StaticClass(), "Blob");
    column(TqzTreeListMRUColumn::StaticClass(), "Zuletzt");
    auto* wrapper =
        static_cast<TqzTreeListWrapperColumn*>(column(TqzTreeListWrapperColumn::StaticClass(), "Hülle"));
    auto* date = fColumns[1];
    wrapper->SetOnGetReferenceColumn(TqzTLGetReferenceColumnEvent::Function(
        [this, check, date](TObject*, TqzTreeListNode* n, TqzTreeListColumn*& c) {
          c = n == Tree->GetFirstNode() ? static_cast<TqzTreeListColumn*>(check) : date;
        },
        this));
    const char* first[] = {"Grüße", "01.02.1700", "Knopf", "True", "1", "42", "Äpfel", "3,5",
                           "https://beispiel.invalid", "00:00:00", "0", "", "Inhalt", "zuletzt", "True"};
    const char* second[] = {"Straße", "29.12.1899", "zwei", "False", "1", "-7", "Birnen", "1,25",
                            "", "12:30:00", "1234,5", "", "", "früher", "02.02.1700"};
    TqzTreeListNode* a = Tree->Add();
    TqzTreeListNode* b = Tree->Add();
    for (int i = 0; i < 15; ++i) {
      a->SetString(i, first[i]);
      b->SetString(i, second[i]);
    }
    a->SetValue(11, Variant(RedPicture(12, 12)));
    a->SetFocused(true);
    CloseButton = new TButton(this);
    CloseButton->SetName("Close");
    CloseButton->SetCaption("Schließen");
    CloseButton->SetBounds(5, 185, 120, 28);
    CloseButton->SetParent(this);
    CloseButton->SetOnClick(TNotifyEvent(this, &TColumnsForm::CloseClick));
  }

  void WriteGeometry() {
    const String path = fFolder + "/geometry.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      for (TControl* c : {static_cast<TControl*>(Tree), static_cast<TControl*>(CloseButton)}) {
        const TPoint p = c->ClientToScreen(TPoint(0, 0));
        out << "control " << c->Name() << " " << p.X << " " << p.Y << " " << c->ClientWidth() << " "
            << c->ClientHeight() << "\n";
      }
      // The cells of the first (focused) row, by column class.
      for (int pos = 0; pos < static_cast<int>(fColumns.size()); ++pos) {
        const TRect r = Tree->GetCellRect(Tree->GetFirstNode(), pos);
        const TPoint p = Tree->ClientToScreen(TPoint(r.Left, r.Top));
        out << "cell " << fColumns[size_t(pos)]->ClassName() << " " << p.X << " " << p.Y << " " << r.Width() << " "
            << r.Height() << "\n";
      }
      struct Named {
        const char* name;
        int index;
      } colours[] = {{"Window", COLOR_WINDOW}, {"WindowText", COLOR_WINDOWTEXT}, {"BtnFace", COLOR_BTNFACE}};
      for (const Named& n : colours) out << "colour " << n.name << " " << HexColour(GetSysColor(n.index)) << "\n";
      out << "colour Red " << HexColour(ColorToRGB(clRed)) << "\n";
    });
  }

 private:
  void CloseClick(TObject*) { Close(); }

  String fFolder;
  TCustomqzTreeListControl* Tree;
  TButton* CloseButton;
  TImageList* Images;
  std::vector<TqzTreeListColumn*> fColumns;
};

}  // namespace

int main(int argc, char** argv) {
  return RunFormProgram<TColumnsForm>(argc, argv, [](TUnitList& units) {
    AddClassicTreeListUnits(units);
  });
}
