#pragma once

// Not part of the API: pictures shown as handle numbers.

#include "hostmodel/propertyvalue.h"
#include "hostmodel/result.h"

#include <QPixmap>

#include <cstdint>

namespace morvane::detail {

// A number computed from the image's pixels, so that the same picture has the
// same handle in every run and an untouched picture never looks changed.
// 0 for no picture. The picture is remembered under its handle.
std::int64_t pictureHandle(const QPixmap &pixmap);

// The picture a value names: 0 for none, a handle seen before in this run, or
// the path of an image file (error 53 when missing, 481 when no image).
Result<QPixmap> pictureFrom(const PropertyValue &value);

} // namespace morvane::detail
