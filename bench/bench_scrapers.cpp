// Each site's item page reader over a 1 MB page: a saved page with half a megabyte of markup that holds
// none of the readers' markers before its content and half a megabyte after it. The floor of each is one
// look through its whole page: the search for a text it does not hold.
#include "Figures.h"

#include "core/entry/ItemPageScrapers.h"
#include "support/SavedPages.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

QString bigItemPage(const char* name)
{
    QString page = testpages::savedText(QStringLiteral("items/") + QLatin1String(name));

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

std::string label(const char* name, int currency)
{
    return std::string("item page ") + name + ", currency " + std::to_string(currency);
}

void searchBigPage(benchmark::State& state, const char* name, int currency)
{
    const QString page = bigItemPage(name);
    const QString absent = QStringLiteral("<no-such-marker-on-any-page>");
    const benchfig::LoopTimer timer(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(page.indexOf(absent));
    benchfig::setFloor(label(name, currency), timer.mean(1e-6), "us");
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}

void scrapeBigPage(benchmark::State& state, core::Site site, const char* name, int currency)
{
    const QString page = bigItemPage(name);
    const benchfig::LoopTimer timer(state);
    for (auto _ : state) {
        entry::ItemInfo info = entry::scrapeItemPage(site, page, currency);
        benchmark::DoNotOptimize(info);
    }
    benchfig::setProgram(state, label(name, currency), timer.mean(1e-6), "us");
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}

// Each page's floor, then its reader.
#define PAGE(tag, site, name, currency)                                                                                \
    BENCHMARK_CAPTURE(searchBigPage, tag##_floor, name, currency)->Unit(benchmark::kMicrosecond);                      \
    BENCHMARK_CAPTURE(scrapeBigPage, tag, site, name, currency)->Unit(benchmark::kMicrosecond)

PAGE(usa, core::Site::US, "us_active.html", 0);
PAGE(uk, core::Site::UK, "uk_active.html", 1);
PAGE(canada, core::Site::Canada, "canada_active.html", 2);
PAGE(australia, core::Site::Australia, "australia_aest.html", 3);
PAGE(motors, core::Site::Motors, "motors_current.html", 0);
// A page in the wrong currency: the price marker is searched through the whole page in vain.
PAGE(usa_wrong_currency, core::Site::US, "us_active.html", 3);

} // namespace

int main(int argc, char** argv)
{
    return benchfig::run(argc, argv);
}
