// Print styles and their manager. A print style is a named set of page
// parameters (its printer page) with a caption, a description, a glyph and
// the permissions the page setup honours; the manager lists the styles,
// knows the current one, names and captions cloned styles, keeps the auto
// header and footer texts, saves and reads its styles as a style file, and
// tells the printing system of its changes.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/Classes.h"
#include "printing/base/qzBase.h"
#include "printing/base/qzPSEvnt.h"
#include "printing/base/qzPrnDev.h"
#include "printing/base/qzPrnPg.h"

class TBaseqzPrintStyle;
class TqzPrintStyleManager;

// The page of a style: it knows its style, stores only the titles that differ
// from the style's defaults and tells the manager of changes of the current style.
class TqzPrintStylePrinterPage : public TqzPrinterPage {
  DECLARE_CLASS(TqzPrintStylePrinterPage, TqzPrinterPage)
 public:
  TBaseqzPrintStyle* PrintStyle = nullptr;
  bool IsPageFooterTitleStored(int Part) const override;
  bool IsPageHeaderTitleStored(int Part) const override;
  void PageParamsChanged(TqzPageUpdateCodes Codes) override;

 protected:
  TPersistent* GetOwner() const override;
};

// The page setup a style runs; print styles II installs it. Without one a
// page setup answers False.
using TqzPrintStylePageSetup = bool (*)(TBaseqzPrintStyle* AStyle, int AActivePageIndex, bool AShowPreviewBtn,
                                        bool AShowPrintBtn, bool& APreviewBtnClicked, bool& APrintBtnClicked);
extern TqzPrintStylePageSetup PrintStylePageSetup;

// What the define-styles dialog is run with and gives back.
struct TqzDefinePrintStylesDlgData {
  TqzPrintStyleManager* StyleManager = nullptr;  // nil: the dialog returns at once
  String Title;
  bool PreviewBtnClicked = false;  // out: left through a page setup's Preview button
  bool PrintBtnClicked = false;    // out: the same for its Print button
};
// The define-styles dialog and the auto header/footer text dialog, installed
// by print styles II; until then DefineStyles gives both flags False and
// ShowAutoTextDialog answers False.
using TqzShowDefinePrintStylesDialogProc = void (*)(TqzDefinePrintStylesDlgData& AData);
extern TqzShowDefinePrintStylesDialogProc ShowDefinePrintStylesDialogProc;
using TqzShowAutoTextDialogProc = bool (*)(TStrings* AEntries);
extern TqzShowAutoTextDialogProc ShowAutoTextDialogProc;

// Decides whether the page setup offers a paper.
using TqzFilterPaperEvent = TEvent<void(TObject* Sender, const TqzPaperInfo& APaper, bool& AIsSupported)>;

class TBaseqzPrintStyle : public TComponent {
  DECLARE_CLASS(TBaseqzPrintStyle, TComponent)
 public:
  explicit TBaseqzPrintStyle(TComponent* AOwner);
  // A derived style class calls BeforeDestruction() first in its own
  // destructor; the base one calls it only when nobody did.
  ~TBaseqzPrintStyle() override;
  void Assign(const TPersistent* Source) override;

  virtual bool GetAllowChangeHFText() const { return fAllow[0]; }
  virtual bool GetAllowChangeMargins() const { return fAllow[1]; }
  virtual bool GetAllowChangeOrientation() const { return fAllow[2]; }
  virtual bool GetAllowChangePaper() const { return fAllow[3]; }
  virtual bool GetAllowChangeScale() const { return fAllow[4]; }
  virtual bool GetAllowCustomPaperSizes() const { return fAllow[5]; }
  virtual void SetAllowChangeHFText(bool Value) { fAllow[0] = Value; }
  virtual void SetAllowChangeMargins(bool Value) { fAllow[1] = Value; }
  virtual void SetAllowChangeOrientation(bool Value) { fAllow[2] = Value; }
  virtual void SetAllowChangePaper(bool Value) { fAllow[3] = Value; }
  virtual void SetAllowChangeScale(bool Value) { fAllow[4] = Value; }
  virtual void SetAllowCustomPaperSizes(bool Value) { fAllow[5] = Value; }

  bool BuiltIn() const { return fBuiltIn; }
  bool Creating() const { return fCreating; }
  void SetCreating(bool Value) { fCreating = Value; }
  // The assigned text, else the default.
  String Description() const;
  void SetDescription(const String& Value);
  bool IsDescriptionAssigned() const { return fIsDescriptionAssigned; }
  String StyleCaption() const;
  void SetStyleCaption(const String& Value);
  bool IsStyleCaptionAssigned() const { return fIsStyleCaptionAssigned; }
  // The assigned picture, else the default glyph.
  TBitmap* StyleGlyph();
  void SetStyleGlyph(const TBitmap* Value) { fStyleGlyph->Assign(Value); }
  bool IsStyleGlyphAssigned() const { return fIsStyleGlyphAssigned; }
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int Value);
  TqzPrintStylePrinterPage* PrinterPage() const { return fPrinterPage; }
  // Kept for the application (never stored; nothing here reads it).
  bool ShowPageSetupDlg() const { return fShowPageSetupDlg; }
  void SetShowPageSetupDlg(bool Value) { fShowPageSetupDlg = Value; }
  void SetPrinterPage(const TqzPrinterPage* Value) { fPrinterPage->Assign(Value); }

  // The place in the manager's list (-1 without one); setting it moves the style.
  int Index() const;
  void SetIndex(int Value);
  bool IsCurrentStyle() const;
  void SetIsCurrentStyle(bool Value);
  TqzPrintStyleManager* StyleManager() const { return fStyleManager; }
  void SetStyleManager(TqzPrintStyleManager* Value);

  // The current printer's papers the style accepts (each with its paper
  // object); the user-defined paper takes the page's size.
  void GetFilteredPapers(TStrings* AStrings);
  const TqzFilterPaperEvent& OnFilterPaper() const { return fOnFilterPaper; }
  void SetOnFilterPaper(TqzFilterPaperEvent Value) { fOnFilterPaper = std::move(Value); }
  // OnFilterPaper's answer; the page's own paper is always accepted.
  virtual bool DoFilterPaper(const TqzPaperInfo& APaper);

  // Runs the page setup on this style (False while none is installed).
  bool PageSetup(int AActivePageIndex, bool AShowPreviewBtn, bool AShowPrintBtn, bool& APreviewBtnClicked,
                 bool& APrintBtnClicked);
  void AfterPrinting() { DoAfterPrinting(); }
  void BeforePrinting() { DoBeforePrinting(); }
  virtual void RestoreDefaults();
  virtual void RestoreDefaultGlyph();
  // Hand on to the manager's designer hook (nothing without a manager).
  void DesignerModified();
  void DesignerUpdate(bool All);
  // The page's header and footer titles become the style's default texts.
  void RestoreDefaultPageTitles();
  virtual String GetDefaultDescription() const { return String(); }
  virtual String GetDefaultPageFooterText(int) const { return String(); }
  virtual String GetDefaultPageHeaderText(int) const { return String(); }
  virtual String GetDefaultStyleCaption() const;
  virtual TBitmap* GetDefaultStyleGlyph();
  virtual void PageParamsChanged(TqzPageUpdateCodes Codes);

  const TNotifyEvent& OnDestroy() const { return fOnDestroy; }
  void SetOnDestroy(TNotifyEvent Value) { fOnDestroy = std::move(Value); }

  // The constructor's page met only this class's InitializePrinterPage; a
  // descendant's override hears the page here, once construction is done.
  void AfterConstruction() override;

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return fStyleManager != nullptr; }
  void SetParentComponent(TComponent* Value) override;

 protected:
  // A descendant whose printer page is of a class of its own names it here:
  // the base constructor makes the page, and a C++ constructor reaches no
  // descendant's override of GetPrinterPageClass.
  TBaseqzPrintStyle(TComponent* AOwner, TClass PrinterPageClass);
  // An instance of GetPrinterPageClass (TqzPrintStylePrinterPage unless a
  // descendant named another), handed to InitializePrinterPage.
  virtual TqzPrintStylePrinterPage* CreatePrinterPage();
  virtual TClass GetPrinterPageClass() const { return fPrinterPageClass; }
  // The page belongs to this style.
  virtual void InitializePrinterPage(TqzPrintStylePrinterPage* Page) { Page->PrintStyle = this; }
  virtual void InitializeDefaultStyleGlyph(TBitmap*) {}
  virtual void StyleGlyphChanged(TObject*);
  virtual void DoAfterPrinting() {}
  virtual void DoBeforePrinting() {}
  virtual void DoDestroy();
  // Runs OnDestroy and the manager's automatic save while the style is still
  // whole (its class and default caption its own); once only.
  void BeforeDestruction();
  void DefineProperties(TFiler* Filer) override;
  void ReadState(TReader* Reader) override;

 private:
  bool fAllow[6] = {true, true, true, true, true, true};
  bool fBuiltIn = false, fCreating = false, fDestructionBegun = false, fShowPageSetupDlg = true;
  String fDescription, fStyleCaption;
  bool fIsDescriptionAssigned = false, fIsStyleCaptionAssigned = false, fIsStyleGlyphAssigned = false;
  int fImageIndex = -1;
  TClass fPrinterPageClass;
  TqzPrintStylePrinterPage* fPrinterPage = nullptr;
  TBitmap* fStyleGlyph = nullptr;
  TBitmap* fDefaultGlyph = nullptr;
  TqzPrintStyleManager* fStyleManager = nullptr;
  TNotifyEvent fOnDestroy;
  TqzFilterPaperEvent fOnFilterPaper;
  friend class TqzPrintStyleManager;
};

// One style row of an owner-drawn list: the manager's image or the style's
// glyph in a 32 x 32 cell, then the item's text (fitted on one line when it
// fits, else wrapped; bold for the current style when asked).
void DrawPrintStyleItem(TBaseqzPrintStyle* AStyle, TCustomListBox* AListBox, int AIndex, TOwnerDrawState AState,
                        const TRect& ARect, bool AFitText, bool ABoldCurrent);

// The standard print style: "Standard Style", a footer of the page number and the date.
class TqzPSPrintStyle : public TBaseqzPrintStyle {
  DECLARE_CLASS(TqzPSPrintStyle, TBaseqzPrintStyle)
 public:
  // A new standard style's page has the default footer.
  explicit TqzPSPrintStyle(TComponent* AOwner);
  ~TqzPSPrintStyle() override;

 protected:
  // With a printer page class of the descendant's own.
  TqzPSPrintStyle(TComponent* AOwner, TClass PrinterPageClass);

 public:
  String GetDefaultStyleCaption() const override;
  String GetDefaultPageFooterText(int Part) const override;
  const TNotifyEvent& OnAfterPrinting() const { return fOnAfterPrinting; }
  void SetOnAfterPrinting(TNotifyEvent Value) { fOnAfterPrinting = std::move(Value); }
  const TNotifyEvent& OnBeforePrinting() const { return fOnBeforePrinting; }
  void SetOnBeforePrinting(TNotifyEvent Value) { fOnBeforePrinting = std::move(Value); }

 protected:
  void InitializeDefaultStyleGlyph(TBitmap* Bitmap) override;
  void DoAfterPrinting() override;
  void DoBeforePrinting() override;

 private:
  TNotifyEvent fOnAfterPrinting, fOnBeforePrinting;
};

// The registered style classes (registered for streaming too) and the class of brand-new styles.
void RegisterPrintStyleClass(TClass AClass, bool AIsDefault = false);
void UnregisterPrintStyleClass(TClass AClass);
bool IsPrintStyleClassRegistered(TClass AClass);
extern TClass DefaultPrintStyleClass;

class TqzPrintStyleManager : public TComponent {
  DECLARE_CLASS(TqzPrintStyleManager, TComponent)
 public:
  explicit TqzPrintStyleManager(TComponent* AOwner);
  ~TqzPrintStyleManager() override;
  void Assign(const TPersistent* Source) override;

  int Count() const { return int(fStyles.size()); }
  TBaseqzPrintStyle* Styles(int Index) const { return fStyles.at(size_t(Index)); }
  int IndexOfStyle(const TBaseqzPrintStyle* AStyle) const;
  TBaseqzPrintStyle* FindStyleByName(const String& AName) const;
  TBaseqzPrintStyle* CurrentStyle() const { return fCurrentStyle; }
  // Only a listed style can become current.
  void SetCurrentStyle(TBaseqzPrintStyle* Value);
  int GetCurrentStyleIndex() const { return IndexOfStyle(fCurrentStyle); }
  void SetCurrentStyleIndex(int Value);

  TBaseqzPrintStyle* CreateStyle(TClass AClass) { return CreateStyleWithOwner(AClass, Owner()); }
  TBaseqzPrintStyle* CreateStyleWithOwner(TClass AClass, TComponent* AOwner);
  void DeleteStyle(int Index);
  void ClearStyles();
  void DeleteNonBuiltInStyles();
  bool HasNonBuiltInStyles() const;
  // A copy of the style at the index placed right after it (-1: a new style of
  // the default class at the first position), inside an update bracket that
  // EndCloneStyle closes; nil for an index outside -1 .. Count - 1.
  TBaseqzPrintStyle* BeginCloneStyle(int AIndex);
  void EndCloneStyle(TBaseqzPrintStyle* AStyle);
  void MakeCloneStyleCaption(TBaseqzPrintStyle* AStyle, int ASourceIndex);
  bool IsStyleCaptionUnique(const String& ACaption, const TBaseqzPrintStyle* AExcept) const;
  String MakeUniqueStyleName(TBaseqzPrintStyle* AStyle) const;
  void AssignStyles(const TqzPrintStyleManager* Source);
  void RestoreStylesDefaults();
  virtual void RestoreDefaults();

  void BeginUpdate() { ++fUpdateCount; }
  void EndUpdate();

  void InsertStyle(TBaseqzPrintStyle* AStyle);
  void RemoveStyle(TBaseqzPrintStyle* AStyle);
  void MoveStyle(int ACurIndex, int ANewIndex);

  // The style file: the version, the current style's index and the manager
  // with its styles as a component image.
  void LoadFromFile(const String& AName);
  void LoadFromStream(TStream* AStream);
  void SaveToFile(const String& AName);
  void SaveToStream(TStream* AStream);
  bool IsAutoSaveNeeded() const;
  void SetAlreadySaved(bool Value) { fAlreadySaved = Value; }

  TStrings* AutoHFTextEntries() const { return fAutoHFTextEntries.get(); }
  // The key the auto-text entries live under: <engine's registry root>\AutoHFTextEntries\<manager's
  // name>; empty, and nothing read or written, while the engine has no root.
  String GetAutoHFTextEntriesRegistryPath() const;
  void LoadAutoHFTextEntriesFromRegistry(const String& AKey);
  void SaveAutoHFTextEntriesToRegistry(const String& AKey);
  bool AutoSave() const { return fAutoSave; }
  void SetAutoSave(bool Value) { fAutoSave = Value; }
  String CloneStyleCaptionPrefix() const;
  void SetCloneStyleCaptionPrefix(const String& Value);
  bool IsCloneStyleCaptionPrefixAssigned() const { return fIsCloneStyleCaptionPrefixAssigned; }
  String Title() const;
  void SetTitle(const String& Value);
  bool IsTitleAssigned() const { return fIsTitleAssigned; }
  const String& StorageName() const { return fStorageName; }
  void SetStorageName(const String& Value) { fStorageName = Value; }
  int Version() const { return fVersion; }
  void SetVersion(int Value) { fVersion = Value; }
  int HelpContext() const { return fHelpContext; }
  void SetHelpContext(int Value) { fHelpContext = Value; }
  // Images of the style rows (free-notified).
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* Value);
  // The shared page setup dialog (a TqzPageSetupDialog) a style's page setup
  // uses; nil: each page setup makes its own (free-notified).
  TComponent* PageSetupDialog() const { return fPageSetupDialog; }
  void SetPageSetupDialog(TComponent* Value);

  // Runs the define-styles dialog; the list and current-style notifications
  // follow once the dialog is gone (posted to the manager's window).
  void DefineStyles(bool& APreviewBtnClicked, bool& APrintBtnClicked);
  // Runs the auto-text dialog on AutoHFTextEntries; True on OK.
  bool ShowAutoTextDialog();
  // The manager's hidden window: a change of the system settings updates the
  // styles' units; message 1025 sends the list and current-style notifications.
  HWND MessageWindow() const { return fMessageWindow; }
  virtual String GetDefaultCloneStyleCaptionPrefix() const;
  virtual String GetDefaultTitle() const;

  const TNotifyEvent& OnChangeCurrentStyle() const { return fOnChangeCurrentStyle; }
  void SetOnChangeCurrentStyle(TNotifyEvent Value) { fOnChangeCurrentStyle = std::move(Value); }
  const TNotifyEvent& OnStyleListChanged() const { return fOnStyleListChanged; }
  void SetOnStyleListChanged(TNotifyEvent Value) { fOnStyleListChanged = std::move(Value); }

  // The designer hook: a design environment hears of changed styles. Nothing
  // here attaches one, so both do nothing (nil: all styles).
  virtual void DesignerModified() {}
  virtual void DesignerUpdate(TBaseqzPrintStyle*) {}

  virtual void DoChangeCurrentStyle();
  virtual void DoPageParamsChanged(TBaseqzPrintStyle* AStyle, TqzPageUpdateCodes ACodes);
  virtual void DoStyleListChanged();

 protected:
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void WndProc(TMessage& Message);

 private:
  void ChooseCurrentStyleAfterRemoval(int AIndex);
  void AutoHFTextEntriesChanged(TObject*);
  void ReaderSetName(TReader* Reader, TComponent* Component, String& Name);
  void ReadStyles(TStream* AStream);
  std::vector<TBaseqzPrintStyle*> fStyles;
  TBaseqzPrintStyle* fCurrentStyle = nullptr;
  int fUpdateCount = 0;
  std::unique_ptr<TStringList> fAutoHFTextEntries;
  bool fAutoSave = false, fAlreadySaved = false, fInternalStreaming = false;
  String fCloneStyleCaptionPrefix, fTitle, fStorageName;
  bool fIsCloneStyleCaptionPrefixAssigned = false, fIsTitleAssigned = false;
  int fVersion = 0, fHelpContext = 0;
  std::vector<std::pair<String, TWeakRef<TBaseqzPrintStyle>>>* fLoadedExistingStyles = nullptr;
  TNotifyEvent fOnChangeCurrentStyle, fOnStyleListChanged;
  TCustomImageList* fImages = nullptr;
  TComponent* fPageSetupDialog = nullptr;
  HWND fMessageWindow = nullptr;
};

// The message the manager posts itself after the define-styles dialog.
constexpr UINT QZ_SM_STYLESDEFINED = WM_USER + 1;

// Start-up registers the base style and the standard style (the default);
// shutdown unregisters them. It also installs the caption and description
// readers of the page setup menu.
void qzPgsDlgInitialization();
void qzPgsDlgFinalization();
