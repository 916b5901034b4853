// One player's card and signature drawn and written as PNG, on one thread:
// the work that the run splits over its threads for every card whose
// figures changed.
#include <benchmark/benchmark.h>

#include "cards/card_draw.h"
#include "cards/card_figures.h"

namespace {

zedo::CardFigures figures() {
    zedo::CardFigures f;
    f.name = "[CZ]Mephisto\xe9";
    f.siteTitle = "Zedo Stats";
    f.rated = true;
    f.rating = 1623.4;
    f.place = 17;
    f.placeOf = 3432;
    f.frags = 5120;
    f.netto = 12.5;
    f.bestSpree = 14;
    for (int i = 0; i < zedo::kCurvePoints; ++i) f.curve.push_back(1500 + (i * 37 % 101) - 50 + i * 2);
    return f;
}

void BM_DrawCard(benchmark::State& state) {
    const zedo::CardFigures f = figures();
    for (auto _ : state) benchmark::DoNotOptimize(zedo::drawCard(f, 1));
}
BENCHMARK(BM_DrawCard)->Unit(benchmark::kMillisecond);

void BM_DrawSignature(benchmark::State& state) {
    const zedo::CardFigures f = figures();
    for (auto _ : state) benchmark::DoNotOptimize(zedo::drawSignature(f, 1));
}
BENCHMARK(BM_DrawSignature)->Unit(benchmark::kMillisecond);

}  // namespace
