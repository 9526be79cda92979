/*
 * Renders the program's SVG pictures from its resources into pixmaps of fixed sizes, and caches
 * each successful result for the life of the process, keyed by file name. The resources are
 * registered on the first render that misses the cache. The named functions choose a file and a
 * size, and the icon functions map their numbers to files.
 */
#include "ui/windows/Pictures.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library are registered only when asked for by name.
static void registerPictureResources()
{
    // A local static's initialiser runs only once, so Q_INIT_RESOURCE runs a single time however
    // often this is called.
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    Q_UNUSED(registered)
}

namespace pictures {

namespace {

QPixmap render(const QString& file, const QSize& size)
{
    // Keyed by file only, not by size; each file here is requested at just one size, so no size
    // conflict arises.
    static QHash<QString, QPixmap> kept;
    const auto found = kept.constFind(file);
    if (found != kept.constEnd())
        return *found;

    registerPictureResources();
    QSvgRenderer renderer(QStringLiteral(":/pictures/") + file);
    if (!renderer.isValid())
        return QPixmap();
    // The picture is drawn over a transparent background, so the parts the drawing leaves empty
    // stay see-through.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // The painter is ended before conversion, so the image is no longer being painted on when it
    // is copied.
    painter.end();
    const QPixmap picture = QPixmap::fromImage(image);
    if (!picture.isNull())
        kept.insert(file, picture);
    return picture;
}

const QSize FlagSize(48, 32);

} // namespace

QPixmap usa()
{
    return render(QStringLiteral("usa.svg"), FlagSize);
}

QPixmap uk()
{
    return render(QStringLiteral("uk.svg"), FlagSize);
}

QPixmap canada()
{
    return render(QStringLiteral("canada.svg"), FlagSize);
}

QPixmap australia()
{
    return render(QStringLiteral("australia.svg"), FlagSize);
}

QPixmap alogoonly()
{
    return render(QStringLiteral("a_logoonly.svg"), QSize(134, 123));
}

QPixmap smallIcon(int number)
{
    // Only 400 and 402 have pictures; any other number falls to the null default.
    switch (number) {
    case 400:
        return render(QStringLiteral("back_arrow.svg"), QSize(16, 16));
    case 402:
        return render(QStringLiteral("forward_arrow.svg"), QSize(16, 16));
    default:
        return QPixmap();
    }
}

QPixmap largeIcon(int number)
{
    return number == 404 ? render(QStringLiteral("assistant_icon.svg"), QSize(32, 32)) : QPixmap();
}

} // namespace pictures
