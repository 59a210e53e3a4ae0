// One tick's composing of the scene (clear, the four masked draws at the
// start-of-game positions with the program's own pictures, present), beside
// three yardsticks: a plain memcpy of as many bytes as the scene and the
// sprites' rectangles hold at 32 bits a pixel (what a plain masked draw reads
// and writes), a memcpy of the scene alone and a fill of the scene alone (the
// floor: no tick can write the scene in less); and beside the same composing
// done by QPainter's raster operations on QImage. The pictures' decoding, once
// at start-up, is measured apart.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "game/SceneComposer.h"
#include "game/SceneConstants.h"
#include "game/ScenePictures.h"
#include "game/TfMain.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/SimAudioOutput.h"
#include "platform/headless/SimSoundModule.h"
#include "resources/Resources.h"

namespace {

using namespace kelvaro;

// The main window after its start-up, with the seated dragon of a new game.
struct StartedWindow {
    StartedWindow()
        : sound(audio)
        , form(window, programModule())
    {
        form.FormCreate();
        form.FormActivate();
        if (!form.started())
            throw std::runtime_error("the start-up failed");
        // New games until the seated dragon sits in the cage; the draws are seeded.
        for (int i = 0; i < 200 && form.state().ActorIndex != scene::seatedDragon; ++i)
            form.NewClick();
        if (form.state().ActorIndex != scene::seatedDragon)
            throw std::runtime_error("no seated dragon in 200 games");
    }
    // The real sound bank, playing into an output that nobody hears.
    SimAudioOutput audio;
    SimSoundModule sound;
    HeadlessWindow window;
    TfMain form;
};

struct Sprite {
    Picture image;
    Picture mask;
    int x;
    int y;
    int top;
    int height;
};

// The four draws of a start-of-game tick, in their order.
std::vector<Sprite> startSprites(const ScenePictures& p)
{
    const auto frameTop
        = [&](Picture image, int frame, int height) { return p[image].height() - (frame + 1) * height; };
    return {
        { Picture::imgWizard1, Picture::mskWizard1, scene::wizardX, scene::wizardY,
            frameTop(Picture::imgWizard1, 0, scene::wizardFrameHeight), scene::wizardFrameHeight },
        { Picture::imgDragon1, Picture::mskDragon1, scene::cagedActorX[0], scene::actorStartY,
            frameTop(Picture::imgDragon1, 0, scene::dragonFrameHeight), scene::dragonFrameHeight },
        { Picture::imgCage, Picture::mskCage, scene::cageX, scene::cageStartY, 0,
            p[Picture::imgCage].height() },
        { Picture::imgchain, Picture::mskChain, scene::cageX + scene::chainOffsetX,
            scene::cageStartY + scene::chainOffsetY, 0, p[Picture::imgchain].height() },
    };
}

std::size_t sceneAndSpriteBytes(const ScenePictures& p)
{
    std::size_t bytes = static_cast<std::size_t>(scene::sceneWidth) * scene::sceneHeight * 4;
    for (const Sprite& s : startSprites(p))
        bytes += static_cast<std::size_t>(p[s.image].width()) * s.height * 4;
    return bytes;
}

QImage toQImage(const Bitmap32& bitmap)
{
    QImage image(bitmap.width(), bitmap.height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.row(y), static_cast<std::size_t>(bitmap.width()) * 4);
    return image;
}

// Draws a scene with the form's own compositor primitives.
struct FormCanvas final : SceneCanvas {
    explicit FormCanvas(TfMain& form)
        : form(form)
    {
    }
    void DrawMaskedImage(
        std::int32_t x, std::int32_t y, const ScenePicture& image, const ScenePicture& mask) override
    {
        form.DrawMaskedImage(x, y, image, mask);
    }
    void DrawMaskedFrame(std::int32_t x, std::int32_t y, std::int32_t frameHeight, std::int32_t frame,
        const ScenePicture& image, const ScenePicture& mask) override
    {
        form.DrawMaskedFrame(x, y, frameHeight, frame, image, mask);
    }
    TfMain& form;
};

// The game's scene and a copy of it with the wizard in his gesture, drawn in
// turn, so that every tick has a new scene to compose and show (a tick whose
// scene equals the last composes nothing; BM_IdleTick measures that).
void BM_ComposeTick(benchmark::State& state)
{
    StartedWindow w;
    Scene still = w.form.scene();
    Scene gesture = still;
    gesture.gesture();
    FormCanvas canvas(w.form);
    bool gestureNext = false;
    for (auto _ : state) {
        w.form.ClearWorkImage();
        (gestureNext ? gesture : still).draw(canvas);
        gestureNext = !gestureNext;
        w.form.PresentWorkImage();
        benchmark::DoNotOptimize(w.form.sceneImage().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * sceneAndSpriteBytes(w.form.pictures())));
}
BENCHMARK(BM_ComposeTick);

// The start-of-game scene composed whole: the same draws through a composer of
// its own, presented in turn onto two scene bitmaps, so that no present knows
// what its bitmap holds and every row is composed and compared. A tick of the
// game comes to this when every row's drawing changes (BM_ComposeTick changes
// only the wizard's rows); the rows that differ are then written besides, at
// most a memcpy of the scene.
void BM_ComposeWholeScene(benchmark::State& state)
{
    const ScenePictures pictures(programModule());
    SceneComposer composer;
    composer.resize(scene::sceneWidth, scene::sceneHeight);
    Bitmap32 scenes[2] = { Bitmap32(scene::sceneWidth, scene::sceneHeight),
        Bitmap32(scene::sceneWidth, scene::sceneHeight) };
    const std::vector<Sprite> sprites = startSprites(pictures);
    int next = 0;
    for (auto _ : state) {
        composer.fill(Bitmap32::white);
        for (const Sprite& s : sprites)
            composer.draw(s.x, s.y, pictures.runsFor(pictures[s.image], pictures[s.mask]), s.top,
                pictures[s.mask].width(), s.height);
        composer.present(scenes[next]);
        benchmark::DoNotOptimize(scenes[next].data());
        benchmark::ClobberMemory();
        next = 1 - next;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sceneAndSpriteBytes(pictures)));
}
BENCHMARK(BM_ComposeWholeScene);

// A tick of an idle game: the same scene as the last one.
void BM_IdleTick(benchmark::State& state)
{
    StartedWindow w;
    for (auto _ : state) {
        w.form.ClearWorkImage();
        w.form.DrawScene();
        w.form.PresentWorkImage();
        benchmark::DoNotOptimize(w.form.sceneImage().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IdleTick);

void BM_MemcpySameBytes(benchmark::State& state)
{
    const ScenePictures pictures(programModule());
    const std::size_t bytes = sceneAndSpriteBytes(pictures);
    std::vector<std::uint8_t> from(bytes, 0x5A);
    std::vector<std::uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpySameBytes);

constexpr std::size_t sceneBytes = static_cast<std::size_t>(scene::sceneWidth) * scene::sceneHeight * 4;

void BM_MemcpyScene(benchmark::State& state)
{
    std::vector<std::uint8_t> from(sceneBytes, 0x5A);
    std::vector<std::uint8_t> to(sceneBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), sceneBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sceneBytes));
}
BENCHMARK(BM_MemcpyScene);

void BM_FillScene(benchmark::State& state)
{
    Bitmap32 scene(scene::sceneWidth, scene::sceneHeight);
    for (auto _ : state) {
        std::memset(scene.data(), 0xFF, sceneBytes);
        benchmark::DoNotOptimize(scene.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sceneBytes));
}
BENCHMARK(BM_FillScene);

// What the window's creation does with the pictures: find each and check its headers.
void BM_FindAndCheckPictures(benchmark::State& state)
{
    for (auto _ : state) {
        const ScenePictures p(programModule());
        benchmark::DoNotOptimize(&p);
    }
}
BENCHMARK(BM_FindAndCheckPictures)->Unit(benchmark::kMicrosecond);

// Finding every picture and decoding all nine pairs into their runs: what a
// game that shows every figure decodes over its life, the first four at its
// first tick.
void BM_DecodeAllPictures(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ScenePictures p(programModule());
        for (std::size_t i = 0; i < pictureCount; i += 2)
            benchmark::DoNotOptimize(&p.runsFor(p[static_cast<Picture>(i)], p[static_cast<Picture>(i + 1)]));
        bytes = p.decodedBytes();
    }
    state.counters["decoded_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DecodeAllPictures)->Unit(benchmark::kMillisecond);

// The four pairs the first tick of a game with the seated dragon decodes.
void BM_DecodeFirstTickPictures(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ScenePictures p(programModule());
        for (const Sprite& s : startSprites(p))
            benchmark::DoNotOptimize(&p.runsFor(p[s.image], p[s.mask]));
        bytes = p.decodedBytes();
    }
    state.counters["decoded_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DecodeFirstTickPictures)->Unit(benchmark::kMillisecond);

// The same, with the pictures' pages given back at the end of the tick as the
// game does; the next iteration reads them in again, as a later game's first
// draw of another pair would.
void BM_DecodeFirstTickPicturesAndSetThemAside(benchmark::State& state)
{
    for (auto _ : state) {
        const ScenePictures p(programModule());
        for (const Sprite& s : startSprites(p))
            benchmark::DoNotOptimize(&p.runsFor(p[s.image], p[s.mask]));
        p.setAsideFilesRead();
    }
}
BENCHMARK(BM_DecodeFirstTickPicturesAndSetThemAside)->Unit(benchmark::kMillisecond);

void BM_QPainterRasterOps(benchmark::State& state)
{
    StartedWindow w;
    const ScenePictures& p = w.form.pictures();
    const std::vector<Sprite> sprites = startSprites(p);
    std::vector<QImage> images;
    std::vector<QImage> masks;
    for (const Sprite& s : sprites) {
        images.push_back(toQImage(p.decode(s.image)));
        masks.push_back(toQImage(p.decode(s.mask)));
    }
    QImage work(scene::sceneWidth, scene::sceneHeight, QImage::Format_RGB32);
    QImage visible(scene::sceneWidth, scene::sceneHeight, QImage::Format_RGB32);
    const auto compose = [&] {
        work.fill(Qt::white);
        {
            QPainter painter(&work);
            for (std::size_t i = 0; i < sprites.size(); ++i) {
                const Sprite& s = sprites[i];
                const QRect band(0, s.top, masks[i].width(), s.height);
                painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
                painter.drawImage(QPoint(s.x, s.y), masks[i], band);
                painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
                painter.drawImage(QPoint(s.x, s.y), images[i], band);
            }
        }
        QPainter present(&visible);
        present.setCompositionMode(QPainter::CompositionMode_Source);
        present.drawImage(QPoint(0, 0), work);
    };
    // Both ways must give the same picture, or the comparison means nothing.
    compose();
    w.form.ClearWorkImage();
    w.form.DrawScene();
    w.form.PresentWorkImage();
    const Bitmap32& ours = w.form.sceneImage();
    for (int y = 0; y < ours.height(); ++y)
        if (std::memcmp(visible.constScanLine(y), ours.row(y), static_cast<std::size_t>(ours.width()) * 4)
            != 0) {
            state.SkipWithError("QPainter composed a different scene");
            return;
        }
    for (auto _ : state) {
        compose();
        benchmark::DoNotOptimize(visible.constBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sceneAndSpriteBytes(p)));
}
BENCHMARK(BM_QPainterRasterOps);

} // namespace

BENCHMARK_MAIN();
