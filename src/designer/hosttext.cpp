#include "designer/hosttext_p.h"

#include "settings/settings.h"

#include <QStringConverter>

namespace morvane::detail {

namespace {

// "System" is the locale's charset; other names go to Qt's converters, which
// know Windows-1252 and the like where Qt was built with ICU.
template <typename Converter> Converter converter()
{
    const std::string &name = settings().fileEncoding;
    if (name != "System") {
        Converter named(name.c_str());
        if (named.isValid())
            return named;
    }
    return Converter(QStringConverter::System);
}

} // namespace

QString fromHostText(std::string_view bytes)
{
    auto decode = converter<QStringDecoder>();
    return decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string toHostText(const QString &text)
{
    auto encode = converter<QStringEncoder>();
    const QByteArray bytes = encode(text);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace morvane::detail
