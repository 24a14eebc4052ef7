// The JPEG graphic class: a picture kept in its compressed form and decoded
// into a bitmap when it is drawn or assigned, or a bitmap compressed when its
// stored form is asked for. Registered for "jpeg" and "jpg" (and the bytes
// FF D8 FF) by JpegInitialization. No codec type appears here.
#pragma once

#include <memory>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Types.h"

// Every codec failure: "JPEG-Fehler #%d" with the codec's message code. Also
// raised for pictures beyond the size limits (the code of "image too big") and
// for progressive pictures with more scans than their size allows (the code
// of "bad scan script").
DECLARE_EXCEPTION(EJPEG, EInvalidGraphic)

enum class TJPEGPerformance { jpBestQuality, jpBestSpeed };
using enum TJPEGPerformance;
enum class TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
using enum TJPEGScale;
enum class TJPEGPixelFormat { jf24Bit, jf8Bit };
using enum TJPEGPixelFormat;

enum class TProgressStage { psStarting, psRunning, psEnding };
using enum TProgressStage;
// Decoding and encoding report psStarting, psRunning with the percentage done
// (only when it changes) and psEnding once the work is done (a failure ends
// with the exception instead). RedrawNow is always false: the picture is drawn
// when it is complete. A handler may raise; the operation then stops, the
// image keeps its former content, and the exception reaches the caller.
using TProgressEvent = TEvent<void(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow,
                                   const TRect& R, const String& Msg)>;

// Limits of decoded pictures; the stored bytes come from databases and files.
constexpr Integer JpegMaxDimension = 16384;
constexpr Int64 JpegMaxPixels = Int64(1) << 26;  // 256 MiB of 32-bit pixels

class TJPEGImage final : public TGraphic {
  DECLARE_CLASS(TJPEGImage, TGraphic)
 public:
  TJPEGImage();
  ~TJPEGImage() override;

  // From another JPEG image (its bytes, bitmap and settings) or a bitmap
  // (compressed on demand with this image's settings); nullptr clears.
  void Assign(const TPersistent* source) override;
  bool Empty() const override;
  // The size as decoded, that is after Scale.
  Integer Width() const override;
  Integer Height() const override;
  // Raise EInvalidGraphicOperation "Cannot change the size of a JPEG image".
  void SetWidth(Integer width) override;
  void SetHeight(Integer height) override;
  // Opaque always: Transparent is kept but not applied.
  void Draw(TCanvas* canvas, const TRect& r) override;

  // Reads the header and decodes the whole picture, so that a faulty one is
  // refused here (EJPEG) rather than when it is painted; on failure the image
  // keeps its former content. A truncated picture decodes to what arrived;
  // the rest stays grey.
  void LoadFromBytes(const Byte* data, size_t size) override;
  // The stored bytes as loaded, or the bitmap compressed (JPEGNeeded); a
  // bitmap beyond the size limits raises EJPEG, as it could not be loaded.
  TBytes SaveToBytes() const override;

  // The decoded bitmap exists (decoding the stored bytes when needed).
  void DIBNeeded();
  // The stored bytes exist (compressing the bitmap when needed).
  void JPEGNeeded();
  // Compresses the bitmap anew with the current settings.
  void Compress();

  Integer CompressionQuality() const { return fQuality; }
  void SetCompressionQuality(Integer quality);  // 1..100, clamped; applies to the next compression
  bool Grayscale() const { return fGrayscale; }
  void SetGrayscale(bool value);
  bool ProgressiveEncoding() const { return fProgressiveEncoding; }
  void SetProgressiveEncoding(bool value) { fProgressiveEncoding = value; }
  bool ProgressiveDisplay() const { return fProgressiveDisplay; }
  void SetProgressiveDisplay(bool value) { fProgressiveDisplay = value; }
  TJPEGPerformance Performance() const { return fPerformance; }
  void SetPerformance(TJPEGPerformance value);
  TJPEGScale Scale() const { return fScale; }
  void SetScale(TJPEGScale value);
  TJPEGPixelFormat PixelFormat() const { return fPixelFormat; }
  void SetPixelFormat(TJPEGPixelFormat value);
  bool Smoothing() const { return fSmoothing; }
  void SetSmoothing(bool value);

  const TProgressEvent& OnProgress() const { return fOnProgress; }
  void SetOnProgress(TProgressEvent Value) { fOnProgress = std::move(Value); }

 protected:
  void AssignTo(TPersistent* dest) const override;

 private:
  TProgressEvent fOnProgress;
  struct THeader {
    Integer Width = 0, Height = 0;  // before scaling
  };
  void DecodeSettingChanged();
  void RequireBitmap() const;
  void RequireData() const;

  // Caches that the const stored-form and drawing calls fill in.
  mutable TBytes fData;
  mutable THeader fHeader;
  mutable std::unique_ptr<TBitmap> fBitmap;

  Integer fQuality = 90;
  bool fGrayscale = false;
  bool fProgressiveEncoding = false;
  bool fProgressiveDisplay = false;
  TJPEGPerformance fPerformance = jpBestQuality;
  TJPEGScale fScale = jsFullSize;
  TJPEGPixelFormat fPixelFormat = jf24Bit;
  bool fSmoothing = true;
};

// Unit start-up and shutdown, called from the program's main block after the
// graphics unit: registers and unregisters the class for "jpeg" and "jpg".
void JpegInitialization();
void JpegFinalization();
