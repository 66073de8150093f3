/*
 * Turns pictures into numbers by hashing their size and pixels, and turns numbers or file paths
 * back into pictures. Both directions share one table that lasts for the run, so a handle resolves
 * only after its picture has passed through here.
 */
#include "qthost/picturehandles_p.h"

#include "qthost/propertytable_p.h"

#include <QFileInfo>
#include <QImage>

#include <unordered_map>

namespace morvane::detail {

namespace {

std::unordered_map<std::int64_t, QPixmap> &knownPictures()
{
    static std::unordered_map<std::int64_t, QPixmap> pictures;
    return pictures;
}

void mix(std::uint64_t &h, const unsigned char *p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ULL; // FNV-1a
    }
}

} // namespace

std::int64_t pictureHandle(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return 0;
    // One fixed pixel format, so that equal pixels hash alike however the pixmap stores them.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    std::uint64_t h = 0xcbf29ce484222325ULL;
    // The size is hashed too, so that a 2x8 and a 4x4 image of one colour differ.
    const std::int32_t size[2] = {image.width(), image.height()};
    mix(h, reinterpret_cast<const unsigned char *>(size), sizeof size);
    for (int y = 0; y < image.height(); ++y)
        mix(h, image.constScanLine(y), size_t(image.width()) * 4);
    // Folds the upper half into the lower and keeps 31 bits, so the handle is never negative. 0
    // means no picture, so a hash of 0 becomes 1.
    auto handle = std::int64_t((h ^ (h >> 32)) & 0x7FFFFFFF);
    if (handle == 0)
        handle = 1;
    knownPictures().try_emplace(handle, pixmap);
    return handle;
}

Result<QPixmap> pictureFrom(const PropertyValue &value)
{
    const PropertyValue &v = value.defaultValue();
    if (auto n = numberFrom(v)) {
        if (*n == 0)
            return QPixmap();
        auto it = knownPictures().find(std::int64_t(*n));
        if (it == knownPictures().end())
            return errors::invalidValue();
        return it->second;
    }
    const QString path = textFrom(v);
    if (path.isEmpty())
        return QPixmap();
    if (!QFileInfo::exists(path))
        return errors::fileNotFound();
    QPixmap pixmap(path);
    if (pixmap.isNull())
        return errors::invalidPicture();
    // Called to enter the loaded picture in the table, so that its handle can be set later.
    pictureHandle(pixmap);
    return pixmap;
}

} // namespace morvane::detail
