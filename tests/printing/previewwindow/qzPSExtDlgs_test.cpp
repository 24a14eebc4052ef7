// The report file dialogs: the preview panel beside the dialog for a good
// report file, a damaged one, a FIFO (never opened) and a name that is not
// there; the save dialog's options and its ".rps" name.
#include "printing/previewwindow/qzPSExtDlgs.h"

#include <sys/stat.h>

#include <fstream>

#include "tests/printing/previewwindow/PreviewFixture.h"
#include "tests/support/TempDir.h"

namespace {

TEST_F(PreviewWindowTest, TheReportDialogsPanelShowsAGoodFileAndRefusesADamagedFileAndAFifo) {
  const String dir = MakeTestDir("pv45dlg");
  ASSERT_TRUE(Link.SaveDataToFile(dir + "gut.rps"));
  {
    std::ifstream in(dir + "gut.rps", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    bytes.resize(bytes.size() / 3);
    bytes[20] ^= 0x55;
    std::ofstream(dir + "kaputt.rps", std::ios::binary) << bytes.substr(0, 18);
  }
  ASSERT_EQ(mkfifo((dir + "rohr.rps").c_str(), 0600), 0);
  TqzPSOpenReportDialog dialog(nullptr);
  EXPECT_EQ(dialog.Title(), "Load Report");
  EXPECT_EQ(dialog.Filter(), "Report Files (*.rps)|*.rps");
  EXPECT_EQ(dialog.DefaultExt(), "rps");
  EXPECT_TRUE(dialog.Options().Contains(ofFileMustExist));
  struct TSeen {
    String File;
    bool Document, ButtonEnabled;
    String Hint;
  };
  std::vector<TSeen> seen;
  const std::vector<String> selections = {dir + "gut.rps", dir + "kaputt.rps", dir + "rohr.rps", dir + "fehlt.rps",
                                          dir};
  Presenter.AnswerDialog([&](TCommonDialog& d) {
    auto& od = static_cast<TqzPSOpenReportDialog&>(d);
    EXPECT_TRUE(od.PicturePanel()->Visible());
    EXPECT_EQ(od.PreviewLabel()->Caption(), "Preview:");
    // The preview button shows the image module's page under a magnifying glass.
    TBitmap* glyph = od.PreviewButton()->Glyph();
    ASSERT_FALSE(glyph->Empty());
    EXPECT_EQ(glyph->Width(), 16);
    EXPECT_EQ(glyph->Height(), 16);
    EXPECT_EQ(glyph->Canvas()->Pixels(0, 5), clBlack);  // the page's edge
    EXPECT_EQ(glyph->Canvas()->Pixels(9, 9), clWhite);  // the lens
    EXPECT_EQ(glyph->Canvas()->Pixels(9, 8), clNavy);   // a line of text under it
    for (const String& s : selections) {
      od.SelectionChanged(s);
      seen.push_back({s, od.ReportDocument() != nullptr, od.PreviewButton()->Enabled(), od.PreviewBox()->HintText()});
    }
  });
  dialog.Execute();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_TRUE(seen[0].Document);
  EXPECT_TRUE(seen[0].ButtonEnabled);
  EXPECT_EQ(seen[0].Hint, "");
  for (int i : {1, 2}) {
    SCOPED_TRACE(seen[size_t(i)].File);
    EXPECT_FALSE(seen[size_t(i)].Document);
    EXPECT_FALSE(seen[size_t(i)].ButtonEnabled);
    EXPECT_EQ(seen[size_t(i)].Hint, sqzPSNoReportDocument);
  }
  for (int i : {3, 4}) {
    SCOPED_TRACE(seen[size_t(i)].File);
    EXPECT_FALSE(seen[size_t(i)].Document);
    EXPECT_EQ(seen[size_t(i)].Hint, sqzPSNone);
  }
  // The save dialog asks before overwriting and settles the name on ".rps".
  TqzPSSaveReportDialog save(nullptr);
  EXPECT_EQ(save.Title(), "Save Report As");
  EXPECT_TRUE(save.Options().Contains(ofOverwritePrompt));
  save.SetFileName(dir + "bericht.txt");
  EXPECT_TRUE(save.CanClose());
  EXPECT_EQ(save.FileName(), dir + "bericht.rps");
  EXPECT_EQ(qzPSReportFileName("a.b/bericht"), "a.b/bericht.rps");
}

TEST_F(PreviewWindowTest, AnOldStyleReportDialogHasNoPreviewPanel) {
  for (bool old : {true, false}) {
    SCOPED_TRACE(old);
    TqzPSOpenReportDialog dialog(nullptr);
    TOpenOptions options = dialog.Options();
    if (old) options.Include(ofOldStyleDialog);
    dialog.SetOptions(options);
    TWinControl* panel = reinterpret_cast<TWinControl*>(1);
    Presenter.AnswerDialog([&](TCommonDialog& d) { panel = static_cast<TOpenDialog&>(d).ExtraPanel(); });
    dialog.Execute();
    EXPECT_EQ(panel, old ? nullptr : dialog.PicturePanel());
  }
}

}  // namespace
