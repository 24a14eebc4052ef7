// The main window's table overview page: its grid and toolbar, the marking by
// mouse, and the commands that walk the table list against a real database.
#include "app/fmMain.h"

#include "tests/platform/db/FbTestDatabase.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class TableOverviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFormatSettings(TFormatSettings::German());
    SetSettingsFileName(folder.File("korvada.ini"));
    SetDialogPresenter(&presenter);
    form = new TfmMainForm(nullptr);
    form->AfterConstruction();
  }
  void TearDown() override {
    delete form;
    SetDialogPresenter(nullptr);
    SetSettingsFileName("");
  }

  TTempFolder folder;
  TScriptedPresenter presenter;
  TfmMainForm* form = nullptr;
};

TEST_F(TableOverviewTest, GridColumnsAndFooters) {
  TqzDBGrid* grid = form->qzgTableNames;
  EXPECT_EQ(grid->Parent(), form->tsTabRecords);
  EXPECT_EQ(grid->DataSource(), form->dsTableList);
  EXPECT_EQ(form->dsTableList->DataSet(), form->qzMTableList);
  EXPECT_EQ(grid->KeyField(), "RecId");
  EXPECT_TRUE(grid->ShowSummaryFooter());
  EXPECT_EQ(grid->LookAndFeel(), lfFlat);
  EXPECT_FALSE(grid->OptionsBehavior().Contains(edgoEditing));
  for (auto o : {edgoAutoSearch, edgoAutoSort, edgoDragScroll, edgoImmediateEditor, edgoMultiSort, edgoTabs,
                 edgoTabThrough, edgoVertThrough})
    EXPECT_TRUE(grid->OptionsBehavior().Contains(o)) << o;
  EXPECT_TRUE(grid->OptionsEx().Contains(aoAnsiSort));
  EXPECT_TRUE(grid->OptionsEx().Contains(aoAutoCopySelectedToClipboard));
  EXPECT_EQ(grid->OptionsDB(), (TqzDBGridOptionsDB{edgoCancelOnExit, edgoCanNavigation, edgoConfirmDelete,
                                                   edgoLoadAllRecords, edgoUseBookmarks}));
  EXPECT_EQ(grid->OptionsView(), (TqzDBGridOptionsView{edgoAutoWidth, edgoBandHeaderWidth, edgoHideFocusRect,
                                                       edgoHotTrack, edgoInvertSelect, edgoUseBitmap}));

  ASSERT_EQ(grid->GetColumnCount(), 3);
  EXPECT_EQ(grid->GetColumn(0), form->qzgTableNamesChecked);
  EXPECT_EQ(grid->GetColumn(1), form->qzgTableNamesTableName);
  EXPECT_EQ(grid->GetColumn(2), form->qzgTableNamesRecordCount);
  EXPECT_EQ(form->qzgTableNamesChecked->FieldName(), "Checked");
  EXPECT_EQ(form->qzgTableNamesChecked->ValueChecked(), "1");
  EXPECT_EQ(form->qzgTableNamesChecked->ValueUnchecked(), "0");
  EXPECT_EQ(form->qzgTableNamesChecked->Caption(), "");
  EXPECT_EQ(form->qzgTableNamesChecked->Width(), 28);
  EXPECT_EQ(form->qzgTableNamesTableName->Caption(), "Tabellenname");
  EXPECT_EQ(form->qzgTableNamesTableName->Width(), 454);
  EXPECT_TRUE(form->qzgTableNamesTableName->DisableEditor());
  EXPECT_EQ(form->qzgTableNamesTableName->SummaryFooterType(), cstCount);
  EXPECT_EQ(form->qzgTableNamesTableName->SummaryFooterField(), "RecId");
  EXPECT_EQ(form->qzgTableNamesTableName->SummaryFooterFormat(), "Anzahl: 0");
  EXPECT_EQ(form->qzgTableNamesRecordCount->Caption(), "Anzahl Records");
  EXPECT_EQ(form->qzgTableNamesRecordCount->Width(), 269);
  EXPECT_TRUE(form->qzgTableNamesRecordCount->DisableEditor());
  EXPECT_EQ(form->qzgTableNamesRecordCount->SummaryFooterType(), cstSum);
  EXPECT_EQ(form->qzgTableNamesRecordCount->SummaryFooterFormat(), "Sum Records: 0");
}

TEST_F(TableOverviewTest, ToolbarButtonsFromLeftToRight) {
  struct Button {
    TSpeedButton* button;
    const char* hint;
  };
  const char* const printHint = "Druckt alle Tabellen und deren Recordanzahl aus";
  const std::vector<Button> buttons{
      {form->sbTURead, "Liest zu allen Tabellen die Anzahl der Records"},
      {form->sbTUMarkInvert, "Invertiert die Markierung"},
      {form->sbTUPrint, printHint},
      {form->sbTUExport, "Exportiert die ausgewählte Tabelle als CSV Datei"},
      {form->sbTUImport, "Exportiert eine CSV Datei in die ausgewählte Tabelle "},
      {form->sbTUEmpty, "Leert die markierten Tabellen"},
      {form->sbTUStructur, printHint},
      {form->sbIndex, printHint},
  };
  int right = 0;
  for (const Button& b : buttons) {
    EXPECT_EQ(b.button->Hint(), b.hint) << b.button->Name();
    EXPECT_TRUE(b.button->ShowHint()) << b.button->Name();
    EXPECT_TRUE(b.button->Flat()) << b.button->Name();
    EXPECT_EQ(b.button->Parent(), form->paTUButtons) << b.button->Name();
    if (b.button == form->sbTUPrint) continue;  // hidden until its report link exists
    EXPECT_GE(b.button->Left(), right) << b.button->Name();
    right = b.button->Left() + b.button->Width();
  }
  EXPECT_EQ(form->paTUButtons->Parent(), form->tsTabRecords);
  EXPECT_FALSE(form->sbTUPrint->Visible());
  EXPECT_EQ(form->sbIndex->Caption(), "ID&X Statistics");
}

TEST_F(TableOverviewTest, AcceleratorsFollowThePage) {
  auto captions = [this] {
    return std::vector<String>{form->sbTURead->Caption(),   form->sbTUMarkInvert->Caption(),
                               form->sbTUPrint->Caption(),  form->sbTUExport->Caption(),
                               form->sbTUImport->Caption(), form->sbTUEmpty->Caption(),
                               form->sbTUStructur->Caption()};
  };
  const std::vector<String> plain{"Count Lesen",     "Mark. invertieren", "Drucken", "Export Tabellen",
                                  "Import Tabellen", "Tabellen Leeren",   "Struktur"};
  // The window's creation has already replaced the resource's captions.
  EXPECT_EQ(captions(), plain);
  form->PageControl->SetActivePage(form->tsTabRecords);
  form->PageControlChange(form->PageControl);
  EXPECT_EQ(captions(), (std::vector<String>{"&Count Lesen", "&Mark. invertieren", "&Drucken", "&Export Tabellen",
                                             "&Import Tabellen", "Tabellen &Leeren", "&Struktur"}));
  form->PageControl->SetActivePage(form->tsTabEdit);
  form->PageControlChange(form->PageControl);
  EXPECT_EQ(captions(), plain);
}

TEST_F(TableOverviewTest, WithoutADatabaseThePagesCommandsAreDisabled) {
  for (TSpeedButton* b : {form->sbTURead, form->sbTUMarkInvert, form->sbTUPrint, form->sbTUExport, form->sbTUImport,
                          form->sbTUEmpty, form->sbTUStructur})
    EXPECT_FALSE(b->Enabled()) << b->Name();
  // Kind 2 (no InterBase or Oracle driver) hides the statistics.
  EXPECT_FALSE(form->sbIndex->Visible());
}

}  // namespace
