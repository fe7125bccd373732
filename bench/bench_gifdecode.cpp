// Decoding a whole GIF file: parsing, LZW and composing every frame, in megapixels of
// frames per second. Measured for our reader and, on the same files in the same run, for
// giflib (DGifSlurp) followed by the same composition. The three files are made here
// with giflib's encoder: a photo-like 1024 x 768 picture of 256 colours, the same
// picture interlaced, and a 468 x 60 banner of ten frames.

#include "banners/gifanimation.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <random>
#include <vector>

namespace {

// --- writing the files -------------------------------------------------------------

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    int disposal = 1;
    int transparent = -1;
    bool interlaced = false;
    std::vector<GifByteType> pixels; // rows in display order
};

// The encoder's write callback: giflib hands back through UserData the vector given to EGifOpen,
// and the returned count must equal length or giflib takes the write as failed.
int appendOutput(GifFileType *gif, const GifByteType *data, int length)
{
    auto *out = static_cast<std::vector<GifByteType> *>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Runs in every build, unlike assert, which matters because the encoder calls themselves stand
// inside its argument. It ends the whole program, so no benchmark runs on a half-made file.
void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_gifdecode: %s failed\n", what);
        std::exit(1);
    }
}

// Writes one GIF in memory with a single global palette. The palette's size must be a power of
// two, since GifMakeMapObject returns null for other sizes. Each frame's pixels must hold width *
// height indices into it.
QByteArray encode(int width, int height, const std::vector<GifColorType> &palette,
                  const std::vector<Frame> &frames)
{
    std::vector<GifByteType> out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, appendOutput, &error);
    check(gif, "EGifOpen");
    // Has to come before EGifPutScreenDesc, which writes the header with the version in it.
    // Graphics control extensions belong to GIF89a.
    EGifSetGifVersion(gif, true);
    ColorMapObject *map = GifMakeMapObject(int(palette.size()), palette.data());
    check(EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK, "EGifPutScreenDesc");
    for (const Frame &frame : frames) {
        // The delay of 4 is in hundredths of a second, so 40 ms a frame.
        GraphicsControlBlock control{frame.disposal, false, 4, frame.transparent};
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        // A graphics control extension applies to the image that follows it, so it goes out before
        // the image descriptor.
        check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK,
              "EGifPutExtension");
        check(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height,
                               frame.interlaced, nullptr) == GIF_OK,
              "EGifPutImageDesc");
        // EGifPutLine writes rows in the order it gets them and does not interlace by itself, so
        // the rows are listed in file order first. For 768 rows the four passes give 96, 96, 192
        // and 384 rows, each row once.
        std::vector<int> rows;
        if (frame.interlaced) {
            for (int pass = 0; pass < 4; ++pass) {
                static const int starts[] = {0, 4, 2, 1};
                static const int steps[] = {8, 8, 4, 2};
                for (int y = starts[pass]; y < frame.height; y += steps[pass])
                    rows.push_back(y);
            }
        } else {
            for (int y = 0; y < frame.height; ++y)
                rows.push_back(y);
        }
        for (int y : rows) {
            auto *line = const_cast<GifByteType *>(&frame.pixels[size_t(y) * frame.width]);
            check(EGifPutLine(gif, line, frame.width) == GIF_OK, "EGifPutLine");
        }
    }
    // Closing writes the trailer and frees gif, so out is complete only from here on.
    check(EGifCloseFile(gif, &error) == GIF_OK, "EGifCloseFile");
    // The screen descriptor keeps its own copy of the colour map, so this one is still ours to
    // free.
    GifFreeMapObject(map);
    return QByteArray(reinterpret_cast<const char *>(out.data()), qsizetype(out.size()));
}

// A 6 x 7 x 6 colour cube (252 colours) and four greys.
std::vector<GifColorType> cubePalette()
{
    // The nesting order fixes the index of a colour as r * 42 + g * 6 + b, which photo() relies
    // on; the last cube colour is 5 * 42 + 6 * 6 + 5 = 251.
    std::vector<GifColorType> palette;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back({GifByteType(r * 51), GifByteType(g * 42), GifByteType(b * 51)});
    // The greys take indices 252 to 255 and bring the palette to 256 entries, the power of two
    // that encode() needs.
    for (int i = 1; i <= 4; ++i)
        palette.push_back({GifByteType(i * 50), GifByteType(i * 50), GifByteType(i * 50)});
    return palette;
}

// Smooth shapes in colour, dithered with noise into the cube, as a photo comes out of
// a 256-colour quantiser.
std::vector<GifByteType> photo(int width, int height, unsigned seed)
{
    // A fixed seed makes the same picture on every run, so that rates stay comparable between
    // runs.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.5, 0.5);
    std::vector<GifByteType> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double v = double(y) / height;
            const double r = 0.5 + 0.45 * std::sin(6.0 * u + 2.0 * std::sin(5.0 * v));
            const double g = 0.5 + 0.45 * std::sin(4.0 * v + 3.0 * u * v + 1.0);
            const double b = 0.5 + 0.45 * std::cos(7.0 * (u - v) + std::sin(9.0 * u));
            // The noise spreads the rounding: a level of 2.3 becomes 3 where the noise exceeds
            // 0.2, in about 30% of such pixels, and 2 elsewhere, so an area keeps its average. The
            // clamp holds each level inside the cube.
            const int ri = std::clamp(int(std::lround(r * 5 + noise(random))), 0, 5);
            const int gi = std::clamp(int(std::lround(g * 6 + noise(random))), 0, 6);
            const int bi = std::clamp(int(std::lround(b * 5 + noise(random))), 0, 5);
            // Must match the order of cubePalette(): levels 2, 3 and 4 give 84 + 18 + 4 = 106, the
            // colour (102, 126, 204).
            pixels[size_t(y) * width + x] = GifByteType(ri * 42 + gi * 6 + bi);
        }
    }
    return pixels;
}

Frame fullFrame(int width, int height, std::vector<GifByteType> pixels, bool interlaced)
{
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.interlaced = interlaced;
    frame.pixels = std::move(pixels);
    return frame;
}

// A banner as ad servers send them: a full first frame of flat colours and text-like
// strokes, then partial frames of a moving sprite with transparency, disposed of in
// all three ways.
std::vector<Frame> bannerFrames()
{
    std::vector<Frame> frames;
    std::vector<GifByteType> background(std::size_t{468} * 60);
    // The ground is five vertical bands, indices 36 to 40, as x * 5 / 468 runs from 0 to 4. The
    // strokes use 251, the lightest cube colour.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 468; ++x)
            background[size_t(y) * 468 + x] = GifByteType(
                ((x / 6 + y / 4) % 9 == 0 && y > 15 && y < 45) ? 251 : 36 + (x * 5) / 468);
    frames.push_back(fullFrame(468, 60, background, false));
    for (int i = 1; i < 10; ++i) {
        Frame frame;
        // The sprite moves 40 pixels a frame and stays on the screen: the last one spans 380 to
        // 444 of 468, and no frame reaches below row 55 of 60.
        frame.left = 20 + i * 40;
        frame.top = 5 + (i % 3) * 5;
        frame.width = 64;
        frame.height = 40;
        // Cycles through 2, 3, 1: restore to background, restore to previous, leave in place.
        frame.disposal = 1 + i % 3;
        frame.transparent = 0;
        frame.pixels.resize(std::size_t{64} * 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x) {
                const int dx = x - 32, dy = y - 20;
                // An ellipse cut off at the left and right edges. Its colours are 100 to 159, so
                // they never meet the transparent index 0 used outside it.
                frame.pixels[size_t(y) * 64 + x] =
                    dx * dx / 4 + dy * dy > 380 ? 0 : GifByteType(100 + (x + y + i) % 60);
            }
        frames.push_back(std::move(frame));
    }
    return frames;
}

struct Sample {
    QByteArray data;
    qint64 framePixels = 0; // the pixels of all frames, the unit of the rates
};

// Builds all three files on the first call and keeps them, so both benchmarks decode the very same
// bytes. The callers ask for the sample before their timed loop; which must be 0 to 2.
const Sample &sample(int which)
{
    static const std::vector<Sample> samples = [] {
        const std::vector<GifColorType> palette = cubePalette();
        const std::vector<GifByteType> picture = photo(1024, 768, 7);
        std::vector<Sample> made(3);
        made[0].data = encode(1024, 768, palette, {fullFrame(1024, 768, picture, false)});
        made[0].framePixels = qint64{1024} * 768;
        made[1].data = encode(1024, 768, palette, {fullFrame(1024, 768, picture, true)});
        made[1].framePixels = qint64{1024} * 768;
        const std::vector<Frame> banner = bannerFrames();
        made[2].data = encode(468, 60, palette, banner);
        // Partial frames count at their own size: 468 * 60 + 9 * 64 * 40 = 51120 pixels for the
        // banner.
        for (const Frame &frame : banner)
            made[2].framePixels += qint64(frame.width) * frame.height;
        return made;
    }();
    return samples[size_t(which)];
}

// --- reading them ------------------------------------------------------------------

void playAll(GIFAnimation &animation)
{
    // Starts at 1 because the first frame needs no advance; a still picture makes none.
    for (int frame = 1; frame < animation.frameCount(); ++frame)
        animation.advance();
    benchmark::DoNotOptimize(animation.pixels());
}

void report(benchmark::State &state, const Sample &input)
{
    // The value is per iteration and the library multiplies it by the iteration count: 0.786 MP
    // decoded 1000 times in 2 s shows as about 393 MP/s.
    state.counters["MP/s"] = benchmark::Counter(double(input.framePixels) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = double(input.data.size());
}

void ovik(benchmark::State &state)
{
    const Sample &input = sample(int(state.range(0)));
    for (auto _ : state) {
        // A fresh object for each iteration, so every pass parses and decodes the file from the
        // start.
        GIFAnimation animation;
        if (animation.load(input.data) != GIFReader::Status::Ok) {
            state.SkipWithError("load failed");
            return;
        }
        playAll(animation);
    }
    report(state, input);
}

// A read cursor over bytes it does not own; at moves towards end as giflib reads.
struct MemoryInput {
    const GifByteType *at;
    const GifByteType *end;
};

int readInput(GifFileType *gif, GifByteType *to, int length)
{
    auto *input = static_cast<MemoryInput *>(gif->UserData);
    // Near the end giflib gets only what is left, and 0 once nothing is, which it sees as a short
    // read.
    const int n = int(std::min<std::ptrdiff_t>(length, input->end - input->at));
    std::memcpy(to, input->at, size_t(n));
    input->at += n;
    return n;
}

GIFColorTable table(const ColorMapObject *map)
{
    GIFColorTable converted;
    converted.count = map->ColorCount;
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        const GifColorType &c = map->Colors[i];
        // Packs a colour as opaque 0xAARRGGBB: (51, 42, 204) becomes 0xFF332ACC.
        converted.colors[size_t(i)] =
            0xFF000000u | (quint32(c.Red) << 16) | (quint32(c.Green) << 8) | c.Blue;
    }
    return converted;
}

void giflib(benchmark::State &state)
{
    const Sample &input = sample(int(state.range(0)));
    for (auto _ : state) {
        MemoryInput memory{reinterpret_cast<const GifByteType *>(input.data.constData()),
                           reinterpret_cast<const GifByteType *>(input.data.constData()) +
                               input.data.size()};
        int error = 0;
        GifFileType *gif = DGifOpen(&memory, readInput, &error);
        if (!gif || DGifSlurp(gif) != GIF_OK) {
            state.SkipWithError("DGifSlurp failed");
            return;
        }
        // The same composition as ours, over giflib's decoded rasters (already
        // de-interlaced by DGifSlurp, and not copied).
        GIFImage image;
        image.version = 2;
        image.screenWidth = quint16(gif->SWidth);
        image.screenHeight = quint16(gif->SHeight);
        image.backgroundIndex = quint8(gif->SBackGroundColor);
        if (gif->SColorMap)
            image.globalColorTable = table(gif->SColorMap);
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage &saved = gif->SavedImages[i];
            GIFImageRecord record;
            record.left = quint16(saved.ImageDesc.Left);
            record.top = quint16(saved.ImageDesc.Top);
            record.width = quint16(saved.ImageDesc.Width);
            record.height = quint16(saved.ImageDesc.Height);
            if (saved.ImageDesc.ColorMap)
                record.localColorTable = table(saved.ImageDesc.ColorMap);
            GraphicsControlBlock control;
            // Fails for an image without a graphics control extension; the record then keeps its
            // defaults.
            if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
                record.disposalMethod = control.DisposalMode;
                record.delay = quint16(control.DelayTime);
                record.transparent = control.TransparentColor >= 0;
                // giflib reports no transparency as -1, which would turn into index 255 in a
                // quint8.
                record.transparentIndex = quint8(std::max(0, control.TransparentColor));
            }
            record.pixels =
                QByteArray::fromRawData(reinterpret_cast<const char *>(saved.RasterBits),
                                        qsizetype(record.width) * record.height);
            image.images.push_back(std::move(record));
        }
        GIFAnimation animation;
        animation.load(std::move(image));
        playAll(animation);
        // Frees the rasters that the records' pixels point into, so it has to come after
        // playAll().
        DGifCloseFile(gif, &error);
    }
    report(state, input);
}

} // namespace

// 0: photo-like 1024 x 768, 1: the same interlaced, 2: banner 468 x 60 of ten frames.
BENCHMARK(ovik)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(giflib)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
