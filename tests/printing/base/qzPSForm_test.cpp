// The printing system's base form: its layout stays out of the registry while
// the engine's root is empty, and with a root it is read back once the form
// is made and written when it goes; the check-box height of the links.
#include "printing/base/qzPSForm.h"

#include <gtest/gtest.h>

#include "platform/rtl/Registry.h"
#include "printing/base/qzPSEngn.h"
#include "printing/base/qzPSGlbl.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<String> gOrder;

class TLayoutForm : public TCustomqzPSForm {
  DECLARE_CLASS(TLayoutForm, TCustomqzPSForm)
 public:
  explicit TLayoutForm(TComponent* AOwner) : TCustomqzPSForm(AOwner) { gOrder.push_back("constructed"); }
  void LoadFromRegistry(const String& Key) override {
    gOrder.push_back("load " + Key);
    TCustomqzPSForm::LoadFromRegistry(Key);
  }
  void SaveToRegistry(const String& Key) override {
    gOrder.push_back("save " + Key);
    TCustomqzPSForm::SaveToRegistry(Key);
  }

 protected:
  void InitializeFormOptions() override { gOrder.push_back("options"); }
};
IMPLEMENT_CLASS(TLayoutForm)

}  // namespace

TEST(qzPSForm, LayoutsStayOutOfTheRegistryWithoutARootAndComeBackWithOne) {
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, MakeTestDir("psform") + "user");
  gOrder.clear();
  {
    auto* form = new TLayoutForm(nullptr);
    form->AfterConstruction();
    delete form;
  }
  EXPECT_EQ(gOrder, (std::vector<String>{"constructed", "options"}));
  EXPECT_FALSE(TRegistry().KeyExists("Software\\Korvada\\Druck\\TLayoutForm"));

  PSEngine()->SetRegistryPath("Software\\Korvada\\Druck");
  gOrder.clear();
  {
    TLayoutForm form(nullptr);
    form.AfterConstruction();
    form.SetBounds(40, 50, 300, 200);
    form.BeforeDestruction();
  }
  {
    TLayoutForm again(nullptr);
    again.AfterConstruction();
    EXPECT_EQ(again.Left(), 40);
    EXPECT_EQ(again.Width(), 300);
    EXPECT_EQ(again.Height(), 200);
    again.SetBounds(10, 10, 320, 210);
  }  // freed without BeforeDestruction: the base form still stores its own values
  const String key = "Software\\Korvada\\Druck\\TLayoutForm";
  EXPECT_EQ(gOrder, (std::vector<String>{"constructed", "options", "load " + key, "save " + key, "constructed",
                                         "options", "load " + key}));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(key));
  EXPECT_EQ(reg.ReadInteger("Width"), 320);
  PSEngine()->SetRegistryPath("");
  TRegistry::SetHiveFileName(HKEY_CURRENT_USER, "");
}

TEST(qzPSGlbl, TheCheckHeightIsAThirdOfTheSystemCheckBoxBitmap) {
  qzPSGlblInitialization();
  EXPECT_EQ(qzDefaultCheckHeight, 13);
  EXPECT_EQ(qzPSLinkDesignWindowHelpContext, 0);
}
