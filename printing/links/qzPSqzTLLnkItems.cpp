// The data items of a tree list link's cells: which item class a column
// prints as and how it is filled from the node's value, once for both column
// families (the tree list's classes and the data-aware ones).
#include "classic/editors/qzExEdtr.h"
#include "printing/links/qzPSqzTLLnk.h"

namespace {

TqzTextAlignY AlignY(TTextLayout A) {
  switch (A) {
    case tlCenter: return taCenterY;
    case tlBottom: return taBottom;
    default: return taTop;
  }
}

class TTreeListFamily final
    : public TqzTLColumnFamilyOf<TqzTreeListCheckColumn, TqzTreeListImageColumn, TqzTreeListGraphicColumn,
                                 TqzTreeListMemoColumn> {
 public:
  int ImageIndexOf(TqzTreeListColumn* C, const String& Text) const override {
    auto* c = static_cast<TqzTreeListImageColumn*>(C);
    Integer description = -1, image = -1;
    GetImageIndexForValue(Text, c->ImageIndexes(), description, image, c->DefaultImages(), c->Values(),
                          c->Descriptions());
    return image;
  }
};

}  // namespace

const TqzTLColumnFamily& TreeListColumnFamily() {
  static const TTreeListFamily family;
  return family;
}

TClass SelectDataItemClass(const TqzTLColumnFamily& F, TqzTreeListColumn* AColumn, TCustomqzTreeListReportLink* ALink) {
  if (F.IsCheck(AColumn))
    return ALink->HasOption(tlpoCheckMarksAsText) ? TqzReportCellString::StaticClass()
                                                  : TqzReportCellCheckImage::StaticClass();
  if (F.IsImage(AColumn))
    return F.ShowDescription(AColumn) ? TqzReportCellImage::StaticClass() : TqzReportCellGraphic::StaticClass();
  if (F.IsGraphic(AColumn) && !ALink->HasOption(tlpoGraphicAsText)) return TqzReportCellGraphic::StaticClass();
  return TqzReportCellString::StaticClass();
}

void FillDataItem(const TqzTLColumnFamily& F, TCustomqzTreeListReportLink* ALink, TAbstractqzReportCellData* AItem,
                  TCustomqzTreeListControl* AControl, TqzTreeListNode* ANode, TqzTreeListColumn* AColumn,
                  TqzTreeListColumn* AActual) {
  const int index = F.ColumnIndex(AColumn);
  if (auto* check = dynamic_cast<TqzReportCellCheckImage*>(AItem)) {
    String text;
    AControl->GetNodeString(ANode, index, text);
    const TqzCheckBoxState state = F.CheckState(AActual, text);
    const TqzShowNullFieldStyle nulls = F.ShowNullFieldStyle(AActual);
    check->SetEnabled(!(state == cbsGrayed && nulls != nsUnchecked));
    check->SetChecked(state == cbsChecked || (state == cbsGrayed && nulls == nsGrayedChecked));
    check->SetFlatBorder(ALink->HasOption(tlpoFlatCheckMarks));
    if (TBitmap* glyph = F.CheckGlyph(AActual)) {
      check->SetGlyph(glyph);
      check->SetGlyphCount(F.GlyphCount(AActual));
    }
    return;
  }
  if (F.IsMemo(AActual)) {
    if (auto* text = dynamic_cast<TqzReportCellText*>(AItem)) {
      String s;
      AControl->GetCellDisplayText(ANode, index, s);
      text->SetText(s);
      text->SetEndEllipsis(AControl->HasOption(aoDrawEndEllipsis));
      text->SetMultiline(true);
      text->SetTextAlignX(qzTLAlignX(AControl->GetCellAlignment(ANode, index)));
      text->SetTextAlignY(taTop);
      return;
    }
  }
  if (auto* image = dynamic_cast<TqzReportCellImage*>(AItem)) {
    String shown, converted, stored;
    AControl->GetCellDisplayText(ANode, index, shown);
    AActual->ConvertDisplayText(ANode, shown, converted);
    image->SetText(converted);
    image->SetEndEllipsis(true);
    const bool multi = F.IsImage(AActual) && F.MultiLineText(AActual);
    image->SetMultiline(multi);
    image->SetTextAlignX(qzTLAlignX(AControl->GetCellAlignment(ANode, index)));
    image->SetTextAlignY(multi ? taTop : AlignY(AActual->VertAlignment()));
    if (F.IsImage(AActual)) {
      AControl->GetCellText(ANode, index, stored);
      image->SetImageList(F.Images(AActual));
      image->SetImageIndex(F.ImageIndexOf(AActual, stored));
    }
    image->SetImageFlag(true);
    return;
  }
  if (auto* graphic = dynamic_cast<TqzReportCellGraphic*>(AItem)) {
    if (F.IsGraphic(AActual)) {
      TGraphicClass cls = F.GraphicClass(AActual, ANode);
      if (!cls) cls = TBitmap::StaticClass();
      TPicture* picture = qzTLLinkConversionPicture();
      // A value that holds no readable picture prints as an empty cell: one
      // damaged picture does not stop the whole report.
      try {
        LoadPictureFromVariant(picture, cls, F.PictureValue(AColumn, ANode));
      } catch (const Exception&) {
        picture->Assign(nullptr);
      }
      graphic->SetImage(picture->Graphic());
      const bool icon = cls->InheritsFrom(TIcon::StaticClass());
      graphic->SetImageTransparent(ALink->HasOption(tlpoTransparentColumnGraphic) || icon);
      graphic->SetDrawMode(!icon && F.Stretch(AActual) ? 3 : F.Center(AActual) ? 1 : 0);
    } else if (F.IsImage(AActual)) {
      String stored;
      AControl->GetCellText(ANode, index, stored);
      graphic->SetImageTransparent(true);
      graphic->SetImageList(F.Images(AActual));
      graphic->SetImageIndex(F.ImageIndexOf(AActual, stored));
      graphic->SetDrawMode(1);
    }
    return;
  }
  auto* text = dynamic_cast<TqzReportCellText*>(AItem);
  if (!text) return;
  bool multi = false;
  if (F.IsGraphic(AActual)) {
    text->SetText(ALink->GraphicAsTextValue());
  } else {
    String s;
    AControl->GetCellDisplayText(ANode, index, s);
    text->SetText(s);
    multi = AActual->IsMultiLine() || (AControl->GetHeaderPanelRowCount() == 1 && AControl->HasOptionEx(aoRowAutoHeight));
  }
  text->SetMultiline(multi);
  text->SetEndEllipsis(AControl->IsDrawEndEllipsis());
  text->SetTextAlignX(qzTLAlignX(AControl->GetCellAlignment(ANode, index)));
  text->SetTextAlignY(multi ? taTop : AActual->VertAlignment() == tlBottom ? taBottom : taCenterY);
}

TClass GetTreeListDataItemClass(TqzTreeListColumn* AColumn, TCustomqzTreeListReportLink* ALink) {
  return SelectDataItemClass(TreeListColumnFamily(), AColumn, ALink);
}

void InitializeTreeListDataItem(TCustomqzTreeListReportLink* ALink, TAbstractqzReportCellData* AItem,
                                TCustomqzTreeListControl* AControl, TqzTreeListNode* ANode,
                                TqzTreeListColumn* AColumn, TqzTreeListColumn* AActualColumn) {
  FillDataItem(TreeListColumnFamily(), ALink, AItem, AControl, ANode, AColumn, AActualColumn);
}
