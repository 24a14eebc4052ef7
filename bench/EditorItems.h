// A shown form with one editor holding many items, and the same texts in a
// plain vector for the floor the benchmark compares the editor with.
#pragma once

#include <vector>

#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"

template <class TEditor>
struct TEditorWithItems {
  // AItems names the editor's item list; AText gives the text of item i.
  TEditorWithItems(int ACount, String (*AText)(int), TStringList* (*AItems)(TEditor*))
      : form(new TForm(nullptr)) {
    form->SetBounds(0, 0, 300, 100);
    editor = new TEditor(form);
    editor->SetBounds(10, 10, 200, 21);
    editor->SetParent(form);
    TStringList* items = AItems(editor);
    items->BeginUpdate();
    for (int i = 0; i < ACount; ++i) items->Add(AText(i));
    items->EndUpdate();
    for (int i = 0; i < ACount; ++i) texts.push_back(AText(i));
    form->Show();
    editor->SetFocus();
    Application->ProcessMessages();
  }
  TForm* form;
  TEditor* editor;
  std::vector<String> texts;
};
