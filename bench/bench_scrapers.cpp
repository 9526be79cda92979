// Each site's item page reader over a 1 MB page: a saved page with half a megabyte of markup that holds
// none of the readers' markers before its content and half a megabyte after it.
#include "core/entry/ItemPageScrapers.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

QString bigItemPage(const char* name)
{
    QFile file(QStringLiteral(VANTREL_TEST_DATA_DIR "/items/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString page = QString::fromUtf8(file.readAll());

    const QString row = QStringLiteral(
        "<div class=\"row\"><a href=\"/sch/i.html?_nkw=lamp&amp;_sacat=0\">Similar lamps and lighting</a>"
        "<script>var x = {a: 1, b: [2, 3]};</script></div>\n");
    const qsizetype half = 512 * 1024;
    const QString filler = row.repeated(half / row.size() + 1).left(half);
    qsizetype body = page.indexOf(QLatin1String("<body>"));
    body = body < 0 ? 0 : body + 6;
    page.insert(body, filler);
    qsizetype end = page.lastIndexOf(QLatin1String("</body>"));
    page.insert(end < 0 ? page.size() : end, filler);
    return page;
}

void scrapeBigPage(benchmark::State& state, core::Site site, const char* name, int currency)
{
    const QString page = bigItemPage(name);
    if (page.isEmpty()) {
        state.SkipWithError("item page not found");
        return;
    }
    for (auto _ : state) {
        entry::ItemInfo info = entry::scrapeItemPage(site, page, currency);
        benchmark::DoNotOptimize(info);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}

} // namespace

BENCHMARK_CAPTURE(scrapeBigPage, usa, core::Site::US, "us_active.html", 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scrapeBigPage, uk, core::Site::UK, "uk_active.html", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scrapeBigPage, canada, core::Site::Canada, "canada_active.html", 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scrapeBigPage, australia, core::Site::Australia, "australia_aest.html", 3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scrapeBigPage, motors, core::Site::Motors, "motors_current.html", 0)->Unit(benchmark::kMicrosecond);
// A page in the wrong currency: the price marker is searched through the whole page in vain.
BENCHMARK_CAPTURE(scrapeBigPage, usa_wrong_currency, core::Site::US, "us_active.html", 3)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
