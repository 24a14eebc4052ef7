// Styles of the grid's drawn parts: a style assigns some of four values
// (bitmap, colour, font, text colour); a styles object maps the indexes of
// one element's parts to styles and resolves their view parameters, falling
// back to its style sheet (a shared styles object, recursively) and then to
// the element's defaults; a style repository holds styles and sheets on a
// form. A style's change reaches every element that uses it, directly or
// through sheets.
#pragma once

#include <memory>
#include <vector>

#include "foundation/kvClasses.h"
#include "foundation/kvControls.h"
#include "foundation/kvGraphics.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

class TkvCustomStyle;
class TkvCustomStyles;
class TkvCustomStyleSheet;
class TkvStyleRepository;

enum TkvStyleValue { svBitmap, svColor, svFont, svTextColor };
constexpr TkvStyleValue SetLow(TkvStyleValue) { return svBitmap; }
constexpr TkvStyleValue SetHigh(TkvStyleValue) { return svTextColor; }
using TkvStyleValues = TSet<TkvStyleValue>;

// What a style tells the objects that use it.
class IkvStyleObserver {
 public:
  virtual ~IkvStyleObserver() = default;
  virtual void StyleValuesChanged(TkvCustomStyle* ASender) = 0;
  // The style is being freed: every use of it ends.
  virtual void StyleGone(TkvCustomStyle* ASender) = 0;
};

class TkvCustomStyle : public TComponent {
  DECLARE_CLASS(TkvCustomStyle, TComponent)
 public:
  explicit TkvCustomStyle(TComponent* AOwner);
  // Tells its observers, last first, until none is left; then leaves its
  // repository.
  ~TkvCustomStyle() override;

  virtual void NotifyStyleChanged();
  // Each observer is listed once.
  virtual void AddObserver(IkvStyleObserver* AObserver);
  virtual void RemoveObserver(IkvStyleObserver* AObserver);
  virtual void RestoreStyleDefaults() {}

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return fStyleRepository != nullptr; }
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

  TkvStyleRepository* StyleRepository() const { return fStyleRepository; }
  void SetStyleRepository(TkvStyleRepository* Value);
  int ObserverCount() const { return static_cast<int>(fObservers.size()); }

 private:
  std::vector<IkvStyleObserver*> fObservers;
  TkvStyleRepository* fStyleRepository = nullptr;
};

using TkvCustomStyleClass = const TComponentMeta*;

class TkvStyle : public TkvCustomStyle {
  DECLARE_CLASS(TkvStyle, TkvCustomStyle)
 public:
  explicit TkvStyle(TComponent* AOwner);
  ~TkvStyle() override;

  void Assign(const TPersistent* Source) override;
  // Nothing assigned any more: the bitmap cleared, both colours clDefault; the
  // font keeps its attributes.
  void RestoreStyleDefaults() override;

  TkvStyleValues AssignedValues() const { return fAssignedValues; }
  void SetAssignedValues(TkvStyleValues Value);
  TBitmap* Bitmap() const { return fBitmap.get(); }
  void SetBitmap(const TBitmap* Value);
  TColor Color() const { return fColor; }
  // clDefault makes the colour unassigned, any other value assigns it.
  void SetColor(TColor Value);
  TFont* Font() const { return fFont.get(); }
  void SetFont(const TFont* Value);
  TColor TextColor() const { return fTextColor; }
  void SetTextColor(TColor Value);

 protected:
  // AssignedValues when any is assigned, then each value only while assigned.
  void DefineProperties(TFiler* Filer) override;

 private:
  void BitmapChanged(TObject* Sender);
  void FontChanged(TObject* Sender);
  void ChangeValue(TkvStyleValue AValue, bool AAssigned);
  TkvStyleValues fAssignedValues;
  std::unique_ptr<TBitmap> fBitmap;
  TColor fColor = clDefault;
  std::unique_ptr<TFont> fFont;
  TColor fTextColor = clDefault;
  bool fAssigning = false;
};

// AStyle is set and assigns AValue.
bool IsStyleValueAssigned(const TkvCustomStyle* AStyle, TkvStyleValue AValue);

// The class reference of styles objects: the virtual constructor takes the
// owner persistent (the element, or the sheet for a sheet's own styles).
class TkvCustomStylesMeta : public TMetaClass {
 public:
  using TMetaClass::TMetaClass;
  TkvCustomStyles* Create(TPersistent* AOwner) const;

  template <class C>
  void BindFactory() {
    TMetaClass::BindFactory<C>();
    if constexpr (std::is_constructible_v<C, TPersistent*> && !std::is_abstract_v<C>)
      fCreate = [](TPersistent* owner) -> TkvCustomStyles* { return new C(owner); };
  }

 private:
  TkvCustomStyles* (*fCreate)(TPersistent*) = nullptr;
};
using TkvCustomStylesClass = const TkvCustomStylesMeta*;

// One element's styles by index, kept in ascending index order.
class TkvCustomStyles : public TkvInterfacedPersistent, public IkvStyleObserver {
  DECLARE_CLASS_META(TkvCustomStyles, TkvInterfacedPersistent, TkvCustomStylesMeta)
 public:
  explicit TkvCustomStyles(TPersistent* AOwner);
  // Leaves its sheet and every style it uses.
  ~TkvCustomStyles() override;

  // Takes over the other object's style sheet only.
  void Assign(const TPersistent* Source) override;

  // The index's own style, else its sheet's (recursively); while the owning
  // component is being written, only the own assignments.
  TkvCustomStyle* GetStyle(int AIndex) const;
  void SetStyle(int AIndex, TkvCustomStyle* AStyle);
  TkvCustomStyleSheet* StyleSheet() const { return fStyleSheet; }
  void AssignStyleSheet(TkvCustomStyleSheet* ASheet);
  bool CanUseStyleSheet(TkvCustomStyleSheet* ASheet) const;
  TkvCustomStyleSheet* OwningStyleSheet() const { return fOwningStyleSheet; }

  // The values of AStyle where it assigns them, else of the index's style,
  // else the element's defaults.
  void GetViewParams(int AIndex, TObject* AData, TkvCustomStyle* AStyle, TkvViewParams& AParams);
  // The index's style's bitmap when it assigns a non-empty one, else nil.
  TBitmap* GetStyleBitmap(int AIndex) const;
  bool BitmapInViewParams() const { return fBitmapInViewParams; }
  void SetBitmapInViewParams(bool Value) { fBitmapInViewParams = Value; }

  int Count() const { return static_cast<int>(fItems.size()); }
  int ItemIndex(int APosition) const { return fItems.at(static_cast<std::size_t>(APosition)).Index; }
  // The owners of the styles this object assigns itself, except AExcept, each once.
  void GetStyleOwners(const TComponent* AExcept, std::vector<TComponent*>& AList) const;

  void StyleValuesChanged(TkvCustomStyle* ASender) override;
  void StyleGone(TkvCustomStyle* ASender) override;
  virtual void StylesChanged(int /*AIndex*/) {}
  virtual void NotifyChanged(int AIndex);

 protected:
  // The element's values for what no style assigns.
  virtual void GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams);
  bool IsDestroying() const { return fDestroying; }
  // A style index a form stores under a name of its own.
  struct TStoredStyle {
    const char* Name;
    int Index;
  };
  // The indexes a form stores, in the order written; each class adds its own
  // after its base's.
  virtual void GetStoredStyles(std::vector<TStoredStyle>& AStyles) const { (void)AStyles; }
  // "StyleSheet", then each stored index this object assigns itself a named
  // style for, each by the component's name; read back once every component
  // of the form exists.
  void DefineProperties(TFiler* Filer) override;

 private:
  friend class TkvCustomStyleSheet;
  struct TItem {
    int Index;
    TkvCustomStyle* Style;
  };
  // The item position of AIndex, or where it would go (with AFound False).
  std::size_t Find(int AIndex, bool& AFound) const;
  void DeleteItem(std::size_t APosition);
  // Stops observing AStyle unless another index still uses it.
  void ReleaseStyle(TkvCustomStyle* AStyle);
  // The indexes the sheet and the sheets it builds on assign, each once.
  static void CollectSheetIndexes(const TkvCustomStyleSheet* ASheet, std::vector<int>& AIndexes);
  TComponent* NearestOwnerComponent() const;
  std::vector<TItem> fItems;
  TkvCustomStyleSheet* fStyleSheet = nullptr;
  TkvCustomStyleSheet* fOwningStyleSheet = nullptr;
  bool fDestroying = false;
  bool fBitmapInViewParams = true;
};

// The styles object of a drawn element with defaults of its own; it hears the
// font changes of the element's control.
class TkvStyles : public TkvCustomStyles, public IkvFontListener {
  DECLARE_CLASS(TkvStyles, TkvCustomStyles)
 public:
  explicit TkvStyles(TPersistent* AOwner) : TkvCustomStyles(AOwner) {}
  // Leaves the listeners of its control.
  ~TkvStyles() override;

  // The control whose font changes reach ControlFontChanged: the styles leave
  // the old control's font listeners and join the new one's.
  TkvControl* Control() const { return fControl.Get(); }
  void SetControl(TkvControl* Value);
  // The element's control changed its font: every index asked so far whose
  // style assigns no font and whose defaults use AFont reports a change.
  void ControlFontChanged(TObject* ASender, TFont* AFont);
  void Changed(TObject* Sender, TFont* AFont) override { ControlFontChanged(Sender, AFont); }
  virtual bool UsesDefaultFont(int AIndex) const;
  int HighestDefaultIndex() const { return fHighestDefaultIndex; }

 protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TkvViewParams& AParams) override;

 private:
  int fHighestDefaultIndex = 0;
  TWeakRef<TkvControl> fControl;
};

// A styles object that several elements share.
class TkvCustomStyleSheet : public TkvComponent {
  DECLARE_CLASS(TkvCustomStyleSheet, TkvComponent)
 public:
  explicit TkvCustomStyleSheet(TComponent* AOwner);
  // Every user drops the sheet, last first; the sheet leaves its repository.
  ~TkvCustomStyleSheet() override;
  void AfterConstruction() override;

  void Assign(const TPersistent* Source) override;
  virtual TkvCustomStylesClass GetSheetStylesClass() const { return TkvCustomStyles::StaticClass(); }

  // The caption, or the name while none is set; a caption equal to the name
  // (in any case) clears it.
  String Caption() const;
  void SetCaption(const String& Value);
  bool IsCaptionStored() const { return !fCaption.empty(); }
  TkvCustomStyles* Styles() const { return fStyles.get(); }
  int UserCount() const { return static_cast<int>(fUsers.size()); }
  TkvCustomStyles* Users(int AIndex) const { return fUsers.at(static_cast<std::size_t>(AIndex)); }
  bool BuiltIn() const { return fBuiltIn; }
  void SetBuiltIn(bool Value) { fBuiltIn = Value; }

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return fStyleRepository != nullptr; }
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;
  TkvStyleRepository* StyleRepository() const { return fStyleRepository; }
  void SetStyleRepository(TkvStyleRepository* Value);

  // A style of the sheet's own styles changed: every user hears of it; the
  // design links follow.
  void SheetStyleChanged(int AIndex);

 protected:
  // Caption while one is set, then "BuiltIn" always.
  void DefineProperties(TFiler* Filer) override;
  // The owners of the styles the sheet's styles use, but the sheet's owner.
  void GetDesignLinkedComponents(std::vector<TComponent*>& List) override;

 private:
  friend class TkvCustomStyles;
  void ReadBuiltIn(TReader* Reader);
  void WriteBuiltIn(TWriter* Writer);
  String fCaption;
  std::unique_ptr<TkvCustomStyles> fStyles;
  std::vector<TkvCustomStyles*> fUsers;
  TkvStyleRepository* fStyleRepository = nullptr;
  bool fBuiltIn = false;
};

using TkvCustomStyleSheetClass = const TComponentMeta*;

// The non-visual holder of styles and style sheets on a form.
class TkvStyleRepository : public TComponent {
  DECLARE_CLASS(TkvStyleRepository, TComponent)
 public:
  explicit TkvStyleRepository(TComponent* AOwner) : TComponent(AOwner) {}
  // Frees its styles, last first, then its sheets, last first.
  ~TkvStyleRepository() override;

  virtual TkvCustomStyle* CreateStyle(TkvCustomStyleClass AStyleClass);
  virtual TkvCustomStyle* CreateStyleEx(TkvCustomStyleClass AStyleClass, TComponent* AOwner);
  virtual TkvCustomStyleSheet* CreateStyleSheet(TkvCustomStyleSheetClass AStyleSheetClass);
  virtual TkvCustomStyleSheet* CreateStyleSheetEx(TkvCustomStyleSheetClass AStyleSheetClass, TComponent* AOwner);

  // Every held style, then every held sheet that Root owns.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  int StyleCount() const { return static_cast<int>(fStyles.size()); }
  TkvCustomStyle* Styles(int AIndex) const { return fStyles.at(static_cast<std::size_t>(AIndex)); }
  int StyleSheetCount() const { return static_cast<int>(fStyleSheets.size()); }
  TkvCustomStyleSheet* StyleSheets(int AIndex) const { return fStyleSheets.at(static_cast<std::size_t>(AIndex)); }

 private:
  friend class TkvCustomStyle;
  friend class TkvCustomStyleSheet;
  std::vector<TkvCustomStyle*> fStyles;
  std::vector<TkvCustomStyleSheet*> fStyleSheets;
};

void kvStylesInitialization();
void kvStylesFinalization();
