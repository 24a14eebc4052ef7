// The clipboard: text, bitmaps, pictures and private formats by MIME type,
// with change listeners in place of the viewer chain. Without a display (the offscreen
// platform) the clipboard lives inside the process.
#pragma once

#include <vector>

#include "platform/gui/Graphics.h"

constexpr Word CF_TEXT = 1, CF_BITMAP = 2, CF_UNICODETEXT = 13;
// A recorded picture (a TMetafile's stored form); no outside metafile is ever read.
constexpr Word CF_METAFILEPICT = 3;
// Any picture: a bitmap or the stored form of a graphic of a registered class.
constexpr Word CF_PICTURE = 0xC100;

class TClipboard : public TPersistent {
  DECLARE_CLASS(TClipboard, TPersistent)
 public:
  TClipboard();
  ~TClipboard() override;

  String AsText() const;
  void SetAsText(const String& Value);
  bool HasFormat(Word Format) const;
  // Private formats ("application/x-korvada-picture", say); their bytes are untrusted on reading.
  bool HasMimeFormat(const String& Mime) const;
  TBytes MimeData(const String& Mime) const;
  void SetMimeData(const String& Mime, const TBytes& Data);
  // Reads the clipboard's picture into Bitmap; false when there is none.
  bool GetBitmap(TBitmap& Bitmap) const;
  void SetBitmap(const TBitmap& Bitmap);
  // A TPicture or TGraphic goes on as its stored form (read back through the
  // checked readers of its format) and as a bitmap for other programs.
  void Assign(const TPersistent* Source) override;
  void Clear();
  // Several formats between Open and Close go onto the clipboard together.
  void Open();
  void Close();

  // Told after every change of the clipboard's contents, by this program or another.
  void AddChangeListener(const TNotifyEvent& Listener);
  void RemoveChangeListener(const TNotifyEvent& Listener);

 private:
  struct Impl;
  void Changed();
  // A TPicture takes the stored form of a registered format or a recorded
  // picture, else the bitmap; a TBitmap the bitmap. Damaged stored bytes
  // raise EInvalidGraphic.
  void AssignTo(TPersistent* Dest) const override;
  std::unique_ptr<Impl> fImpl;
};

// The process's clipboard object, made on first use.
TClipboard* Clipboard();
