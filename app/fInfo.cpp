// The About window, built in code; the logo is drawn here.
#include "app/fInfo.h"

#include "platform/gui/Graphics.h"

IMPLEMENT_CLASS(TfmInfo)

namespace {

template <class C>
C* Place(TWinControl* Parent, TComponent* Owner, const char* Name, int Left, int Top, int Width, int Height) {
  auto* control = new C(Owner);
  control->SetName(Name);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

TLabel* BoldLabel(TWinControl* Parent, TComponent* Owner, const char* Name, int Left, int Top, const String& Text) {
  auto* label = Place<TLabel>(Parent, Owner, Name, Left, Top, 200, 13);
  label->Font()->SetStyle(TFontStyles{fsBold});
  label->SetCaption(Text);
  return label;
}

TAutoURLLabel* Link(TWinControl* Parent, TComponent* Owner, const char* Name, int Left, int Top,
                    const String& Caption, const String& URL) {
  auto* link = Place<TAutoURLLabel>(Parent, Owner, Name, Left, Top, 100, 13);
  link->Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
  link->SetCaption(Caption);
  link->SetURL(URL);
  return link;
}

}  // namespace

TfmInfo::TfmInfo(TComponent* AOwner) : TForm(AOwner) {
  SetName("fmInfo");
  SetCaption("Korvada");
  SetBorderStyle(bsToolWindow);
  SetPosition(poScreenCenter);
  SetClientWidth(338);
  SetClientHeight(179);

  Panel1 = Place<TPanel>(this, this, "Panel1", 4, 4, 330, 138);
  Panel1->SetCaption("");
  Panel1->SetBevelOuter(bvLowered);

  Image1 = Place<TImage>(Panel1, this, "Image1", 8, 8, 64, 64);
  Image1->SetCenter(true);
  Image1->SetTransparent(true);
  {
    auto logo = std::make_unique<TBitmap>();
    logo->SetSize(48, 48);
    TCanvas* canvas = logo->Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, 48, 48));
    canvas->Brush()->SetColor(clNavy);
    canvas->FillRect(TRect(4, 4, 44, 44));
    canvas->Font()->SetColor(clWhite);
    canvas->Font()->SetStyle(TFontStyles{fsBold});
    canvas->Font()->SetHeight(-20);
    canvas->TextOut(9, 12, "HK");
    logo->SetTransparentColor(clWhite);
    logo->SetTransparent(true);
    Image1->Picture()->SetGraphic(logo.get());
  }

  lbAddress = BoldLabel(Panel1, this, "lbAddress", 84, 8,
                        "Halvenor Software\r\nAm Werkhof 7\r\n12345 Lindenau\r\nTel. 0123 456789\r\nFax 0123 456790");
  lbAddress->SetWordWrap(true);
  lbAddress->SetAutoSize(true);
  lbMail = BoldLabel(Panel1, this, "lbMail", 84, 92, "EMail ");
  urlMail = Link(Panel1, this, "urlMail", 150, 92, "info@halvenor.example", "mailto:info@halvenor.example");
  lbInternet = BoldLabel(Panel1, this, "lbInternet", 84, 110, "Internet");
  urlInternet = Link(Panel1, this, "urlInternet", 150, 110, "https://www.halvenor.example", "https://www.halvenor.example");

  SpeedButton1 = Place<TSpeedButton>(this, this, "SpeedButton1", 129, 148, 80, 25);
  SpeedButton1->SetCaption("&Schliessen");
  SpeedButton1->SetOnClick(TNotifyEvent(this, &TfmInfo::SpeedButton1Click));
}

void TfmInfo::SpeedButton1Click(TObject*) { Close(); }
