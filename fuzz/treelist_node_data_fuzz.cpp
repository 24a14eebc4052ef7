// Tree list node data: the bytes of a form's "Data" (or of SaveToStream) read
// into a published tree list that already has nodes, then written again. A
// refused stream must leave the old nodes; one that is read must write back
// into the same tree.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GuiSupport.h"

#include "classic/treelist/qzTL.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartGui();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TqzTreeList list(nullptr);
  list.SetNodeString(list.Add(), 0, "vorher");
  const TBytes bytes(Data, Data + Size);
  TReadOnlyMemoryStream in(bytes);
  try {
    list.LoadFromStream(&in);
  } catch (const EReadError&) {
    if (list.GetAbsoluteCount() != 1) __builtin_trap();
    return 0;
  }
  TBytesStream out;
  list.SaveToStream(&out);
  TqzTreeList copy(nullptr);
  TReadOnlyMemoryStream again(out.Bytes());
  copy.LoadFromStream(&again);
  if (copy.GetAbsoluteCount() != list.GetAbsoluteCount()) __builtin_trap();
  return 0;
}
