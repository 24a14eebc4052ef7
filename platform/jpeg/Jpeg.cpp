// The JPEG graphic class over the codec library.
//
// The codec reports fatal errors through its error exit, which must not
// return. It jumps back to the setjmp of RunInCodec, and every codec call runs
// in a "step" below RunInCodec that holds nothing but plain values and
// pointers, so the jump never skips a destructor. Our callbacks inside the
// codec (stream reads and writes, the progress event) catch every exception,
// keep it in the session and leave through the same exit once their own
// frame is gone; the exception is raised again after the codec is released.
#include "platform/jpeg/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h expects FILE declared
#include <exception>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

IMPLEMENT_CLASS(TJPEGImage)

namespace {

constexpr size_t kBufferSize = 4096;
constexpr int kChunkRows = 16;
// The codec's own working memory (a progressive picture keeps all its
// coefficients); beyond it the codec fails instead of allocating more.
constexpr long kMaxCodecMemory = 1L << 30;
// A progressive picture needs about ten scans, and every scan is a pass over
// all of its pixels even when it brings no data, so a few bytes per scan could
// otherwise keep the decoder busy for minutes. Both the number of scans and
// the pixels they pass over in all are capped: sixteen scans of the largest
// picture, more of smaller ones.
constexpr int kMaxScans = 256;
constexpr Int64 kMaxScanPixels = Int64(16) * JpegMaxPixels;

struct TCodecError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// What the callbacks need; the codec reaches it through client_data.
struct TCodecSession {
  TCodecError error{};
  jpeg_progress_mgr progress{};
  TStream* stream = nullptr;
  JOCTET buffer[kBufferSize]{};
  const TProgressEvent* onProgress = nullptr;
  TObject* sender = nullptr;
  int lastPercent = -1;
  std::exception_ptr pending;
};

TCodecSession* SessionOf(j_common_ptr cinfo) { return static_cast<TCodecSession*>(cinfo->client_data); }

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<TCodecError*>(cinfo->err)->jump, 1);
}

// Warnings (a truncated picture, a damaged marker) are not fatal and are not
// printed: the picture decodes as far as its data goes.
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

// Leaves the codec after one of our callbacks failed; the exception waits in
// the session.
[[noreturn]] void AbortFromCallback(j_common_ptr cinfo) {
  cinfo->err->msg_code = JMSG_NOMESSAGE;
  ErrorExit(cinfo);
}

bool ReportProgress(TCodecSession* s, TProgressStage stage, int percent) noexcept {
  if (!s->onProgress || !*s->onProgress) return true;
  if (stage == psRunning && percent == s->lastPercent) return true;
  s->lastPercent = percent;
  try {
    (*s->onProgress)(s->sender, stage, Byte(percent), false, TRect(), String());
    return true;
  } catch (...) {
    s->pending = std::current_exception();
    return false;
  }
}

void ProgressMonitor(j_common_ptr cinfo) {
  if (cinfo->is_decompressor) {
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    const Int64 scans = d->input_scan_number;
    if (scans > kMaxScans || scans * Int64(d->image_width) * Int64(d->image_height) > kMaxScanPixels)
      ERREXIT1(cinfo, JERR_BAD_SCAN_SCRIPT, int(scans));
  }
  const jpeg_progress_mgr* p = cinfo->progress;
  const long limit = std::max(1L, p->pass_limit);
  const int passes = std::max(1, p->total_passes);
  const long done = p->completed_passes * 100L + std::clamp(p->pass_counter, 0L, limit) * 100L / limit;
  const int percent = int(std::clamp(done / passes, 0L, 100L));
  if (!ReportProgress(SessionOf(cinfo), psRunning, percent)) AbortFromCallback(cinfo);
}

Int64 ReadSome(TCodecSession* s) noexcept {
  try {
    return s->stream->Read(s->buffer, Int64(kBufferSize));
  } catch (...) {
    s->pending = std::current_exception();
    return -1;
  }
}

bool WriteSome(TCodecSession* s, size_t count) noexcept {
  try {
    s->stream->WriteBuffer(s->buffer, Int64(count));
    return true;
  } catch (...) {
    s->pending = std::current_exception();
    return false;
  }
}

// Source manager: reads the stream in buffer-sized pieces and never beyond
// its end; at the end it hands the codec an end-of-image marker.
void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  TCodecSession* s = SessionOf(reinterpret_cast<j_common_ptr>(cinfo));
  Int64 count = ReadSome(s);
  if (count < 0) AbortFromCallback(reinterpret_cast<j_common_ptr>(cinfo));
  if (count == 0) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    s->buffer[0] = 0xFF;
    s->buffer[1] = JPEG_EOI;
    count = 2;
  }
  cinfo->src->next_input_byte = s->buffer;
  cinfo->src->bytes_in_buffer = size_t(count);
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  while (count > long(src->bytes_in_buffer)) {
    count -= long(src->bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= size_t(count);
}

// Destination manager: writes the buffer to the stream when it is full and
// the rest at the end.
void InitDestination(j_compress_ptr cinfo) {
  TCodecSession* s = SessionOf(reinterpret_cast<j_common_ptr>(cinfo));
  cinfo->dest->next_output_byte = s->buffer;
  cinfo->dest->free_in_buffer = kBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  TCodecSession* s = SessionOf(reinterpret_cast<j_common_ptr>(cinfo));
  if (!WriteSome(s, kBufferSize)) AbortFromCallback(reinterpret_cast<j_common_ptr>(cinfo));
  cinfo->dest->next_output_byte = s->buffer;
  cinfo->dest->free_in_buffer = kBufferSize;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  TCodecSession* s = SessionOf(reinterpret_cast<j_common_ptr>(cinfo));
  const size_t count = kBufferSize - cinfo->dest->free_in_buffer;
  if (count > 0 && !WriteSome(s, count)) AbortFromCallback(reinterpret_cast<j_common_ptr>(cinfo));
}

void PrepareSession(TCodecSession* s, j_common_ptr cinfo) {
  cinfo->err = jpeg_std_error(&s->error.pub);
  s->error.pub.error_exit = ErrorExit;
  s->error.pub.emit_message = EmitMessage;
  s->error.pub.output_message = OutputMessage;
  cinfo->client_data = s;
  s->progress.progress_monitor = ProgressMonitor;
}

// Runs one step of codec calls; false when the codec (or a callback) failed.
template <class S>
bool RunInCodec(S* session, void (*step)(S*)) {
  if (setjmp(session->error.jump)) return false;
  step(session);
  return true;
}

[[noreturn]] void RaiseCodecError(int code) { throw EJPEG("JPEG-Fehler #" + std::to_string(code)); }

[[noreturn]] void RaiseFailure(const TCodecSession& s) {
  if (s.pending) std::rethrow_exception(s.pending);
  RaiseCodecError(s.error.pub.msg_code);
}

Cardinal Pixel(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// A read-only stream over bytes the caller keeps alive.
class TByteView final : public TCustomMemoryStream {
 public:
  TByteView(const Byte* data, size_t size) { SetPointer(data, Int64(size)); }
  Int64 Write(const void*, Int64) override { return 0; }
};

// ---------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------

struct TDecoder : TCodecSession {
  jpeg_source_mgr source{};
  jpeg_decompress_struct info{};
  Cardinal** rows = nullptr;
  JDIMENSION rowCount = 0;
  JSAMPLE* samples = nullptr;
  bool grayFromColor = false;  // CMYK decoded and then made grey here
  ~TDecoder() { jpeg_destroy_decompress(&info); }
};

void StepReadHeader(TDecoder* d) {
  PrepareSession(d, reinterpret_cast<j_common_ptr>(&d->info));
  jpeg_create_decompress(&d->info);
  d->info.mem->max_memory_to_use = kMaxCodecMemory;
  d->source.init_source = InitSource;
  d->source.fill_input_buffer = FillInputBuffer;
  d->source.skip_input_data = SkipInputData;
  d->source.resync_to_restart = jpeg_resync_to_restart;
  d->source.term_source = TermSource;
  d->info.src = &d->source;
  d->info.progress = &d->progress;
  jpeg_read_header(&d->info, TRUE);
}

void StepCalcOutput(TDecoder* d) { jpeg_calc_output_dimensions(&d->info); }

void ConvertRow(const TDecoder* d, const JSAMPLE* in, Cardinal* out) {
  const jpeg_decompress_struct& info = d->info;
  const JDIMENSION width = info.output_width;
  if (info.quantize_colors) {
    const JSAMPARRAY map = info.colormap;
    for (JDIMENSION x = 0; x < width; ++x) {
      const unsigned i = in[x];
      out[x] = info.out_color_components == 1 ? Pixel(map[0][i], map[0][i], map[0][i])
                                              : Pixel(map[0][i], map[1][i], map[2][i]);
    }
  } else if (info.out_color_space == JCS_GRAYSCALE) {
    for (JDIMENSION x = 0; x < width; ++x) out[x] = Pixel(in[x], in[x], in[x]);
  } else if (info.out_color_space == JCS_CMYK) {
    // Pictures with the Adobe marker store the inks inverted.
    const bool inverted = info.saw_Adobe_marker;
    for (JDIMENSION x = 0; x < width; ++x, in += 4) {
      unsigned c = in[0], m = in[1], y = in[2], k = in[3];
      if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      const unsigned r = c * k / 255, g = m * k / 255, b = y * k / 255;
      if (d->grayFromColor) {
        const unsigned v = (r * 77 + g * 150 + b * 29) >> 8;
        out[x] = Pixel(v, v, v);
      } else {
        out[x] = Pixel(r, g, b);
      }
    }
  } else {
    for (JDIMENSION x = 0; x < width; ++x, in += 3) out[x] = Pixel(in[0], in[1], in[2]);
  }
}

void StepDecompress(TDecoder* d) {
  jpeg_start_decompress(&d->info);
  if (d->info.out_color_space == JCS_EXT_BGRA) {
    // The codec writes the bitmap's own pixel layout (blue, green, red, opaque alpha) into its rows.
    while (d->info.output_scanline < d->info.output_height) {
      JSAMPROW rows[kChunkRows];
      const JDIMENSION first = d->info.output_scanline;
      const JDIMENSION left = std::min<JDIMENSION>(kChunkRows, d->info.output_height - first);
      for (JDIMENSION k = 0; k < left; ++k) rows[k] = reinterpret_cast<JSAMPROW>(d->rows[first + k]);
      if (jpeg_read_scanlines(&d->info, rows, left) == 0) break;
    }
    jpeg_finish_decompress(&d->info);
    return;
  }
  JSAMPROW chunk[kChunkRows];
  const size_t stride = size_t(d->info.output_width) * size_t(d->info.output_components);
  for (int i = 0; i < kChunkRows; ++i) chunk[i] = d->samples + size_t(i) * stride;
  while (d->info.output_scanline < d->info.output_height) {
    const JDIMENSION first = d->info.output_scanline;
    const JDIMENSION count = jpeg_read_scanlines(&d->info, chunk, kChunkRows);
    if (count == 0) break;
    for (JDIMENSION k = 0; k < count && first + k < d->rowCount; ++k) ConvertRow(d, chunk[k], d->rows[first + k]);
  }
  jpeg_finish_decompress(&d->info);
}

struct TDecodeSettings {
  TJPEGScale scale;
  bool grayscale;
  TJPEGPixelFormat pixelFormat;
  TJPEGPerformance performance;
  bool smoothing;
};

struct TDecoded {
  std::unique_ptr<TBitmap> bitmap;
  Integer width = 0, height = 0;  // of the picture, before scaling
};

TDecoded DecodeJpeg(const TBytes& bytes, const TDecodeSettings& settings, const TProgressEvent& onProgress,
                    TObject* sender) {
  TByteView view(bytes.data(), bytes.size());
  auto d = std::make_unique<TDecoder>();
  d->stream = &view;
  d->onProgress = &onProgress;
  d->sender = sender;
  if (onProgress) onProgress(sender, psStarting, 0, false, TRect(), String());
  if (!RunInCodec(d.get(), &StepReadHeader)) RaiseFailure(*d);

  jpeg_decompress_struct& info = d->info;
  // Refused before the codec allocates anything for the picture's size.
  if (info.image_width > JDIMENSION(JpegMaxDimension) || info.image_height > JDIMENSION(JpegMaxDimension) ||
      Int64(info.image_width) * Int64(info.image_height) > JpegMaxPixels)
    RaiseCodecError(JERR_IMAGE_TOO_BIG);

  const bool fast = settings.performance == jpBestSpeed;
  info.scale_num = 1;
  info.scale_denom = 1u << static_cast<unsigned>(settings.scale);
  info.dct_method = fast ? JDCT_IFAST : JDCT_ISLOW;
  info.do_fancy_upsampling = fast ? FALSE : TRUE;
  info.do_block_smoothing = settings.smoothing ? TRUE : FALSE;
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (cmyk) {
    info.out_color_space = JCS_CMYK;
    d->grayFromColor = settings.grayscale;
  } else if (settings.grayscale || info.num_components == 1) {
    info.out_color_space = JCS_GRAYSCALE;
  } else {
    info.out_color_space = settings.pixelFormat == jf8Bit ? JCS_RGB : JCS_EXT_BGRA;
    if (settings.pixelFormat == jf8Bit) {
      info.quantize_colors = TRUE;
      info.desired_number_of_colors = 256;
      info.two_pass_quantize = fast ? FALSE : TRUE;
      info.dither_mode = fast ? JDITHER_ORDERED : JDITHER_FS;
    }
  }
  if (!RunInCodec(d.get(), &StepCalcOutput)) RaiseFailure(*d);

  TDecoded result;
  result.width = Integer(info.image_width);
  result.height = Integer(info.image_height);
  result.bitmap = std::make_unique<TBitmap>(Integer(info.output_width), Integer(info.output_height));
  std::vector<Cardinal*> rows(info.output_height);
  for (JDIMENSION y = 0; y < info.output_height; ++y) rows[y] = result.bitmap->ScanLine(Integer(y));
  std::vector<JSAMPLE> samples(size_t(kChunkRows) * info.output_width * size_t(info.output_components));
  d->rows = rows.data();
  d->rowCount = info.output_height;
  d->samples = samples.data();
  if (!RunInCodec(d.get(), &StepDecompress)) RaiseFailure(*d);

  const bool gray = info.out_color_space == JCS_GRAYSCALE || d->grayFromColor || info.quantize_colors;
  result.bitmap->SetPixelFormat(gray ? pf8bit : pf24bit);
  if (onProgress) onProgress(sender, psEnding, 100, false, TRect(), String());
  return result;
}

// ---------------------------------------------------------------------------
// Encoding
// ---------------------------------------------------------------------------

struct TEncoder : TCodecSession {
  jpeg_destination_mgr dest{};
  jpeg_compress_struct info{};
  Cardinal* const* rows = nullptr;
  JSAMPLE* row = nullptr;
  JDIMENSION width = 0, height = 0;
  int quality = 90;
  bool grayscale = false;
  bool progressive = false;
  ~TEncoder() { jpeg_destroy_compress(&info); }
};

void StepCompress(TEncoder* e) {
  PrepareSession(e, reinterpret_cast<j_common_ptr>(&e->info));
  jpeg_create_compress(&e->info);
  e->info.mem->max_memory_to_use = kMaxCodecMemory;
  e->dest.init_destination = InitDestination;
  e->dest.empty_output_buffer = EmptyOutputBuffer;
  e->dest.term_destination = TermDestination;
  e->info.dest = &e->dest;
  e->info.progress = &e->progress;
  e->info.image_width = e->width;
  e->info.image_height = e->height;
  e->info.input_components = 3;
  e->info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&e->info);
  if (e->grayscale) jpeg_set_colorspace(&e->info, JCS_GRAYSCALE);
  jpeg_set_quality(&e->info, e->quality, TRUE);
  if (e->progressive) jpeg_simple_progression(&e->info);
  jpeg_start_compress(&e->info, TRUE);
  while (e->info.next_scanline < e->info.image_height) {
    const Cardinal* src = e->rows[e->info.next_scanline];
    for (JDIMENSION x = 0; x < e->width; ++x) {
      e->row[3 * x] = JSAMPLE(src[x] >> 16);
      e->row[3 * x + 1] = JSAMPLE(src[x] >> 8);
      e->row[3 * x + 2] = JSAMPLE(src[x]);
    }
    JSAMPROW line = e->row;
    jpeg_write_scanlines(&e->info, &line, 1);
  }
  jpeg_finish_compress(&e->info);
}

struct TEncodeSettings {
  Integer quality;
  bool grayscale;
  bool progressive;
};

TBytes EncodeJpeg(TBitmap* bitmap, const TEncodeSettings& settings, const TProgressEvent& onProgress,
                  TObject* sender) {
  const Integer width = bitmap->Width(), height = bitmap->Height();
  // What is written must load again.
  if (width > JpegMaxDimension || height > JpegMaxDimension) RaiseCodecError(JERR_IMAGE_TOO_BIG);
  std::vector<Cardinal*> rows(static_cast<size_t>(height));
  for (Integer y = 0; y < height; ++y) rows[size_t(y)] = bitmap->ScanLine(y);
  std::vector<JSAMPLE> row(size_t(width) * 3);
  TMemoryStream out;
  auto e = std::make_unique<TEncoder>();
  e->stream = &out;
  e->onProgress = &onProgress;
  e->sender = sender;
  e->rows = rows.data();
  e->row = row.data();
  e->width = JDIMENSION(width);
  e->height = JDIMENSION(height);
  e->quality = settings.quality;
  e->grayscale = settings.grayscale;
  e->progressive = settings.progressive;
  if (onProgress) onProgress(sender, psStarting, 0, false, TRect(), String());
  if (!RunInCodec(e.get(), &StepCompress)) RaiseFailure(*e);
  if (onProgress) onProgress(sender, psEnding, 100, false, TRect(), String());
  const auto* data = static_cast<const Byte*>(static_cast<const TCustomMemoryStream&>(out).Memory());
  return TBytes(data, data + out.Size());
}

Integer ScaledSize(Integer size, TJPEGScale scale) {
  const Integer denom = Integer(1) << static_cast<int>(scale);
  return (size + denom - 1) / denom;
}

}  // namespace

// ---------------------------------------------------------------------------
// TJPEGImage
// ---------------------------------------------------------------------------

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(const TPersistent* source) {
  if (source == this) return;
  if (!source) {
    fData.clear();
    fHeader = {};
    fBitmap.reset();
    Changed();
    return;
  }
  if (const auto* j = dynamic_cast<const TJPEGImage*>(source)) {
    fData = j->fData;
    fHeader = j->fHeader;
    fBitmap.reset();
    if (j->fBitmap) {
      fBitmap = std::make_unique<TBitmap>();
      fBitmap->Assign(j->fBitmap.get());
    }
    fQuality = j->fQuality;
    fGrayscale = j->fGrayscale;
    fProgressiveEncoding = j->fProgressiveEncoding;
    fProgressiveDisplay = j->fProgressiveDisplay;
    fPerformance = j->fPerformance;
    fScale = j->fScale;
    fPixelFormat = j->fPixelFormat;
    fSmoothing = j->fSmoothing;
    Changed();
    return;
  }
  if (const auto* b = dynamic_cast<const TBitmap*>(source)) {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(b);
    fBitmap = std::move(copy);
    fData.clear();
    fHeader = {fBitmap->Width(), fBitmap->Height()};
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

void TJPEGImage::AssignTo(TPersistent* dest) const {
  if (auto* b = dynamic_cast<TBitmap*>(dest)) {
    RequireBitmap();
    b->Assign(fBitmap.get());
    return;
  }
  TGraphic::AssignTo(dest);
}

bool TJPEGImage::Empty() const { return fData.empty() && (!fBitmap || fBitmap->Empty()); }

Integer TJPEGImage::Width() const { return fBitmap ? fBitmap->Width() : ScaledSize(fHeader.Width, fScale); }
Integer TJPEGImage::Height() const { return fBitmap ? fBitmap->Height() : ScaledSize(fHeader.Height, fScale); }

void TJPEGImage::SetWidth(Integer) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }
void TJPEGImage::SetHeight(Integer) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

void TJPEGImage::Draw(TCanvas* canvas, const TRect& r) {
  if (!canvas || Empty()) return;
  RequireBitmap();
  if (fBitmap) fBitmap->Draw(canvas, r);
}

void TJPEGImage::LoadFromBytes(const Byte* data, size_t size) {
  TBytes bytes(data, data + (data ? size : 0));
  TDecoded decoded = DecodeJpeg(bytes, {fScale, fGrayscale, fPixelFormat, fPerformance, fSmoothing}, fOnProgress, this);
  fData = std::move(bytes);
  fHeader = {decoded.width, decoded.height};
  fBitmap = std::move(decoded.bitmap);
  Changed();
}

TBytes TJPEGImage::SaveToBytes() const {
  RequireData();
  return fData;
}

void TJPEGImage::RequireBitmap() const {
  if (fBitmap || fData.empty()) return;
  auto* self = const_cast<TJPEGImage*>(this);
  TDecoded decoded = DecodeJpeg(fData, {fScale, fGrayscale, fPixelFormat, fPerformance, fSmoothing}, fOnProgress, self);
  fBitmap = std::move(decoded.bitmap);
}

void TJPEGImage::RequireData() const {
  if (!fData.empty() || !fBitmap || fBitmap->Empty()) return;
  auto* self = const_cast<TJPEGImage*>(this);
  fData = EncodeJpeg(fBitmap.get(), {fQuality, fGrayscale, fProgressiveEncoding}, fOnProgress, self);
  fHeader = {fBitmap->Width(), fBitmap->Height()};
}

void TJPEGImage::DIBNeeded() { RequireBitmap(); }
void TJPEGImage::JPEGNeeded() { RequireData(); }

void TJPEGImage::Compress() {
  RequireBitmap();
  if (!fBitmap || fBitmap->Empty()) return;
  fData = EncodeJpeg(fBitmap.get(), {fQuality, fGrayscale, fProgressiveEncoding}, fOnProgress, this);
  fHeader = {fBitmap->Width(), fBitmap->Height()};
  Changed();
}

void TJPEGImage::DecodeSettingChanged() {
  // A decoded bitmap follows the stored bytes; a bitmap assigned without them
  // is the only content and stays.
  if (!fData.empty()) fBitmap.reset();
  Changed();
}

void TJPEGImage::SetCompressionQuality(Integer quality) { fQuality = std::clamp(quality, Integer(1), Integer(100)); }

void TJPEGImage::SetGrayscale(bool value) {
  if (value == fGrayscale) return;
  fGrayscale = value;
  DecodeSettingChanged();
}

void TJPEGImage::SetPerformance(TJPEGPerformance value) {
  if (value == fPerformance) return;
  fPerformance = value;
  DecodeSettingChanged();
}

void TJPEGImage::SetScale(TJPEGScale value) {
  if (value == fScale) return;
  fScale = value;
  DecodeSettingChanged();
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat value) {
  if (value == fPixelFormat) return;
  fPixelFormat = value;
  DecodeSettingChanged();
}

void TJPEGImage::SetSmoothing(bool value) {
  if (value == fSmoothing) return;
  fSmoothing = value;
  DecodeSettingChanged();
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

void JpegInitialization() {
  const auto create = [] { return static_cast<TGraphic*>(new TJPEGImage); };
  const auto matches = [](const Byte* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; };
  TPicture::RegisterFileFormat("jpg", "JPEG Image File", TJPEGImage::StaticClass(), create, matches);
  TPicture::RegisterFileFormat("jpeg", "JPEG Image File", TJPEGImage::StaticClass(), create, matches);
}

void JpegFinalization() { TPicture::UnregisterGraphicClass(TJPEGImage::StaticClass()); }
