/*
 * Converts text between file bytes and QString in the encoding the settings name. Both public
 * functions first ask currentEncoding, which caches the resolved name in one static record, and
 * then take one of three paths: Qt's UTF-8 functions, the Windows-1252 table here, or a Qt
 * converter made for the call. The table serves both directions, so a change to it alters reading
 * and writing alike.
 */
#include "qthost/fileencoding.h"

#include "settings/settings.h"

#include <QStringConverter>

#include <array>
#include <optional>

namespace morvane {

namespace {

// The bytes 0x80 to 0x9F of Windows-1252; 0 marks the five unassigned ones,
// which decode to the C1 control of the same number as Windows does.
constexpr std::array<char16_t, 32> cp1252High = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020,
    0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D,
    0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Each byte becomes exactly one UTF-16 unit, so the string is sized once and filled in place. 0x80
// becomes U+20AC from the table; 0x81 has a 0 there and stays U+0081; bytes outside 0x80 to 0x9F
// keep their number.
QString decode1252(std::string_view bytes)
{
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar *dst = out.data();
    for (unsigned char c : bytes) {
        char16_t u = c;
        if (c >= 0x80 && c < 0xA0 && cp1252High[c - 0x80] != 0)
            u = cp1252High[c - 0x80];
        *dst++ = QChar(u);
    }
    return out;
}

char encode1252Char(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    // U+20AC matches entry 0 and gives 0x80; U+0081 matches the unassigned entry 1 and gives 0x81.
    // U+0080 finds neither, since entry 0 is assigned, and becomes "?".
    for (size_t i = 0; i < cp1252High.size(); ++i) {
        if (cp1252High[i] == u || (cp1252High[i] == 0 && u == 0x80 + i))
            return char(0x80 + i);
    }
    return '?';
}

std::string encode1252(const QString &text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text)
        out.push_back(encode1252Char(c.unicode()));
    return out;
}

bool sameName(const std::string &a, const char *b)
{
    return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

enum class Codec { Utf8, Cp1252, Qt };

// The setting is looked at on every conversion, since a host may change it
// at any time; the name is resolved again only when it changed.
struct ResolvedEncoding
{
    // The setting's text as last seen, the key that tells whether to resolve again.
    std::string name;
    Codec codec = Codec::Utf8;
    // Read only when codec is Qt; the Windows-1252 branch leaves the former value in it.
    QStringConverter::Encoding qtEncoding = QStringConverter::Utf8;
};

const ResolvedEncoding &currentEncoding()
{
    // The starting name is unlike any encoding's, so the first call resolves the setting.
    static ResolvedEncoding resolved {"\x01", Codec::Utf8, QStringConverter::Utf8};
    const std::string &name = settings().fileEncoding;
    if (resolved.name == name)
        return resolved;
    resolved.name = name;
    if (sameName(name, "Windows-1252") || sameName(name, "CP1252")) {
        resolved.codec = Codec::Cp1252;
        return resolved;
    }
    std::optional<QStringConverter::Encoding> enc;
    if (!sameName(name, "System"))
        enc = QStringConverter::encodingForName(name.c_str());
    // Both "System" and a name Qt does not know arrive here without a value.
    resolved.qtEncoding = enc.value_or(QStringConverter::System);
    resolved.codec = resolved.qtEncoding == QStringConverter::Utf8 ? Codec::Utf8 : Codec::Qt;
    if (resolved.codec == Codec::Qt && resolved.qtEncoding == QStringConverter::System) {
        // The locale's charset is UTF-8 on most systems; keep the fast path then.
        QStringEncoder probe(QStringConverter::System);
        if (QByteArray(probe.name()).compare("UTF-8", Qt::CaseInsensitive) == 0)
            resolved.codec = Codec::Utf8;
    }
    return resolved;
}

} // namespace

QString fromFileBytes(std::string_view bytes)
{
    const ResolvedEncoding &enc = currentEncoding();
    switch (enc.codec) {
    case Codec::Utf8:
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    case Codec::Cp1252:
        return decode1252(bytes);
    case Codec::Qt:
        break;
    }
    // A new decoder for each call carries no state over: a multi-byte character split between two
    // calls is not joined.
    QStringDecoder decoder(enc.qtEncoding);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string toFileBytes(const QString &text)
{
    const ResolvedEncoding &enc = currentEncoding();
    switch (enc.codec) {
    case Codec::Utf8:
        return text.toStdString();
    case Codec::Cp1252:
        return encode1252(text);
    case Codec::Qt:
        break;
    }
    QStringEncoder encoder(enc.qtEncoding, QStringConverter::Flag::Default);
    // encode only returns a proxy; the conversion runs when it is assigned to the QByteArray, so
    // the type must be spelled out.
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace morvane
