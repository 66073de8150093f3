#include "qthost/formloader.h"

#include "qthost/datacontrol.h"
#include "qthost/labeltext_p.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUiLoader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace morvane {

Q_LOGGING_CATEGORY(uiFileLog, "morvane.ui", QtWarningMsg)

namespace {

// Stands in for a promoted class that extends QWidget and that this program
// cannot build: a plain QWidget would pass for a mere container and its
// control vanish from the form.
class PromotedWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class FormLoader : public QUiLoader
{
public:
    // Promoted class -> the class it extends, from the file's <customwidgets>.
    QHash<QString, QString> extends;

    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        QWidget *w = nullptr;
        if (className == QLatin1String("DataControl")
            || className == QLatin1String("morvane::DataControl"))
            w = new DataControl(parent);
        else if (unbuildable(className) && baseOf(className) == QLatin1String("QWidget"))
            w = new PromotedWidget(parent);
        if (!w)
            return QUiLoader::createWidget(className, parent, name);
        w->setObjectName(name);
        return w;
    }

private:
    bool unbuildable(const QString &className)
    {
        if (m_known.isEmpty())
            m_known = availableWidgets();
        return !m_known.contains(className);
    }
    // The first class up the chain of promotions that is no promoted one.
    QString baseOf(QString className) const
    {
        for (int guard = 0; guard < 64 && extends.contains(className); ++guard)
            className = extends.value(className);
        return className;
    }
    QStringList m_known;
};

QHash<QString, QString> promotions(const QByteArray &bytes)
{
    QHash<QString, QString> out;
    QXmlStreamReader xml(bytes);
    QString cls;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("customwidget"))
            cls.clear();
        else if (xml.name() == QLatin1String("class"))
            cls = xml.readElementText().trimmed();
        else if (xml.name() == QLatin1String("extends") && !cls.isEmpty())
            out.insert(cls, xml.readElementText().trimmed());
    }
    return out;
}

// The deepest nesting of elements in the XML, read as a stream (no
// recursion), stopping as soon as it passes `limit`.
int xmlDepth(const QByteArray &bytes, int limit)
{
    QXmlStreamReader xml(bytes);
    int depth = 0;
    int deepest = 0;
    while (!xml.atEnd() && deepest <= limit) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            deepest = std::max(deepest, ++depth);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

// The enumerator names of <enum> and <set> values as the form compiler of
// this Qt version takes them: uic copies them into C++, so the scoped
// "QDialogButtonBox::StandardButton::Apply" and "Qt::AlignmentFlag::AlignRight"
// are as good as "QDialogButtonBox::Apply". Qt's loader reads only the older
// spellings, and a set it cannot read becomes every flag at once (all
// eighteen buttons of a button box). Each name is therefore passed on as its
// enumerator alone; one that the property's enumeration lacks is left out,
// with a warning on stderr, as uic would have refused it.
class EnumeratorNames
{
public:
    explicit EnumeratorNames(QString source)
        : m_source(std::move(source))
    {
    }

    // The file with its enumerator names rewritten; the bytes unchanged (and
    // no copy made) where no name needed it.
    QByteArray rewrite(const QByteArray &bytes)
    {
        QByteArray out;
        QXmlStreamReader xml(bytes);
        QXmlStreamWriter writer(&out);
        bool changed = false;
        std::vector<Element> open;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.hasError())
                return bytes; // Qt's loader reports it
            if (xml.isStartElement()) {
                open.push_back({xml.name().toString(),
                    xml.attributes().value(QLatin1String("class")).toString(),
                    xml.attributes().value(QLatin1String("name")).toString()});
            } else if (xml.isEndElement()) {
                if (!open.empty())
                    open.pop_back();
            } else if (xml.isCharacters() && open.size() >= 3
                && (open.back().tag == QLatin1String("enum")
                    || open.back().tag == QLatin1String("set"))
                && open[open.size() - 2].tag == QLatin1String("property")) {
                const Element &owner = open[open.size() - 3];
                const QString text = xml.text().toString();
                const QString names = rewriteNames(text, open.back().tag == QLatin1String("set"),
                    owner, open[open.size() - 2].name);
                if (names != text) {
                    writer.writeCharacters(names);
                    changed = true;
                    continue;
                }
            }
            writer.writeCurrentToken(xml);
        }
        return changed ? out : bytes;
    }

private:
    struct Probe
    {
        QWidget *widget = nullptr;
        QMetaProperty property;
        QMetaEnum enumeration;
    };
    struct Element
    {
        QString tag;
        QString className; // a widget's
        QString name;
    };

    QString rewriteNames(
        const QString &text, bool set, const Element &owner, const QString &property)
    {
        const Probe probe = probeOf(owner, property);
        const QMetaEnum &enumeration = probe.enumeration;
        QStringList kept;
        for (const QString &part : text.split(QLatin1Char('|'))) {
            const QString name = part.trimmed();
            const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
            const QString key = scope < 0 ? name : name.mid(scope + 2);
            if (enumeration.isValid() && !key.isEmpty()) {
                bool ok = false;
                enumeration.keyToValue(key.toLatin1().constData(), &ok);
                if (!ok) {
                    qCWarning(uiFileLog,
                        "morvane: %s: %s of %s \"%s\": \"%s\" is no %s and is left out",
                        qPrintable(m_source), qPrintable(property), qPrintable(owner.className),
                        qPrintable(owner.name), qPrintable(name), enumeration.name());
                    continue;
                }
            }
            // Qt's loader knows a name alone or with its class; the scoped
            // form with the enumeration's name between is this Qt's uic's.
            kept << (name.count(QLatin1String("::")) >= 2 ? key : name);
        }
        if (kept.isEmpty())
            return set ? zeroOf(enumeration, text) : valueAsBuilt(probe, text);
        return kept.join(QLatin1Char('|'));
    }

    // A single value left out: the value the class is built with, as if the
    // file did not set it.
    static QString valueAsBuilt(const Probe &probe, const QString &text)
    {
        if (!probe.widget)
            return text;
        const QVariant v = probe.property.read(probe.widget);
        const char *key = probe.enumeration.valueToKey(v.toInt());
        return key ? QString::fromLatin1(key) : text;
    }

    // A set of nothing: the enumeration's name for 0, where it has one.
    static QString zeroOf(const QMetaEnum &enumeration, const QString &text)
    {
        for (int i = 0; i < enumeration.keyCount(); ++i)
            if (enumeration.value(i) == 0)
                return QString::fromLatin1(enumeration.key(i));
        return text;
    }

    // A widget of the owner's class as it is built, and the property's
    // enumeration, for the standard classes Qt's loader builds (a host's own
    // classes are not built here: their names pass on unchecked).
    Probe probeOf(const Element &owner, const QString &property)
    {
        if (owner.tag != QLatin1String("widget") || owner.className.isEmpty())
            return {};
        auto it = m_classes.find(owner.className);
        if (it == m_classes.end()) {
            if (m_known.isEmpty())
                m_known = m_loader.availableWidgets();
            std::unique_ptr<QWidget> built;
            if (m_known.contains(owner.className))
                built.reset(m_loader.createWidget(owner.className));
            it = m_classes.emplace(owner.className, std::move(built)).first;
        }
        QWidget *widget = it->second.get();
        if (!widget)
            return {};
        const QMetaObject *meta = widget->metaObject();
        const int index = meta->indexOfProperty(property.toLatin1().constData());
        if (index < 0)
            return {};
        const QMetaProperty p = meta->property(index);
        if (!p.isEnumType())
            return {};
        return {widget, p, p.enumerator()};
    }

    QString m_source;
    QUiLoader m_loader;
    QStringList m_known;
    std::map<QString, std::unique_ptr<QWidget>> m_classes;
};

} // namespace

namespace {

// What the elements of a form may hold, as this version's loader reads them:
// an element of the form (a newer Designer's <legal>, say) under one of these
// that is not in its list makes the loader refuse the whole form, while it
// holds nothing the loader would build. Elements not listed here are read
// whole.
const std::map<QString, QStringList> &knownChildren()
{
    static const QStringList values
        = {QStringLiteral("bool"), QStringLiteral("color"), QStringLiteral("cstring"),
            QStringLiteral("cursor"), QStringLiteral("cursorShape"), QStringLiteral("enum"),
            QStringLiteral("font"), QStringLiteral("iconset"), QStringLiteral("pixmap"),
            QStringLiteral("palette"), QStringLiteral("point"), QStringLiteral("rect"),
            QStringLiteral("set"), QStringLiteral("locale"), QStringLiteral("sizepolicy"),
            QStringLiteral("size"), QStringLiteral("string"), QStringLiteral("stringlist"),
            QStringLiteral("number"), QStringLiteral("float"), QStringLiteral("double"),
            QStringLiteral("date"), QStringLiteral("time"), QStringLiteral("datetime"),
            QStringLiteral("pointf"), QStringLiteral("rectf"), QStringLiteral("sizef"),
            QStringLiteral("longlong"), QStringLiteral("char"), QStringLiteral("url"),
            QStringLiteral("UInt"), QStringLiteral("uLongLong"), QStringLiteral("brush")};
    static const std::map<QString, QStringList> known = {
        {QStringLiteral("ui"),
            {QStringLiteral("author"), QStringLiteral("comment"), QStringLiteral("exportmacro"),
                QStringLiteral("class"), QStringLiteral("widget"), QStringLiteral("layoutdefault"),
                QStringLiteral("layoutfunction"), QStringLiteral("pixmapfunction"),
                QStringLiteral("customwidgets"), QStringLiteral("tabstops"),
                QStringLiteral("images"), QStringLiteral("includes"), QStringLiteral("resources"),
                QStringLiteral("connections"), QStringLiteral("designerdata"),
                QStringLiteral("slots"), QStringLiteral("buttongroups")}},
        {QStringLiteral("widget"),
            {QStringLiteral("class"), QStringLiteral("property"), QStringLiteral("script"),
                QStringLiteral("widgetdata"), QStringLiteral("attribute"), QStringLiteral("row"),
                QStringLiteral("column"), QStringLiteral("item"), QStringLiteral("layout"),
                QStringLiteral("widget"), QStringLiteral("action"), QStringLiteral("actiongroup"),
                QStringLiteral("addaction"), QStringLiteral("zorder")}},
        {QStringLiteral("layout"),
            {QStringLiteral("property"), QStringLiteral("attribute"), QStringLiteral("item")}},
        // A layout's item, and an item of a list, tree or table widget.
        {QStringLiteral("item"),
            {QStringLiteral("widget"), QStringLiteral("layout"), QStringLiteral("spacer"),
                QStringLiteral("property"), QStringLiteral("item")}},
        {QStringLiteral("spacer"), {QStringLiteral("property")}},
        {QStringLiteral("row"), {QStringLiteral("property")}},
        {QStringLiteral("column"), {QStringLiteral("property")}},
        {QStringLiteral("action"), {QStringLiteral("property"), QStringLiteral("attribute")}},
        {QStringLiteral("actiongroup"),
            {QStringLiteral("action"), QStringLiteral("actiongroup"), QStringLiteral("property"),
                QStringLiteral("attribute")}},
        {QStringLiteral("property"), values},
        {QStringLiteral("attribute"), values},
        {QStringLiteral("customwidgets"), {QStringLiteral("customwidget")}},
        {QStringLiteral("connections"), {QStringLiteral("connection")}},
        {QStringLiteral("connection"),
            {QStringLiteral("sender"), QStringLiteral("signal"), QStringLiteral("receiver"),
                QStringLiteral("slot"), QStringLiteral("hints")}},
        {QStringLiteral("tabstops"), {QStringLiteral("tabstop")}},
        {QStringLiteral("resources"), {QStringLiteral("include")}},
        {QStringLiteral("includes"), {QStringLiteral("include")}},
        {QStringLiteral("buttongroups"), {QStringLiteral("buttongroup")}},
        {QStringLiteral("buttongroup"), {QStringLiteral("property"), QStringLiteral("attribute")}},
        {QStringLiteral("rect"),
            {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                QStringLiteral("height")}},
        {QStringLiteral("size"), {QStringLiteral("width"), QStringLiteral("height")}},
        {QStringLiteral("point"), {QStringLiteral("x"), QStringLiteral("y")}},
        {QStringLiteral("sizepolicy"),
            {QStringLiteral("hsizetype"), QStringLiteral("vsizetype"), QStringLiteral("horstretch"),
                QStringLiteral("verstretch")}},
        {QStringLiteral("stringlist"), {QStringLiteral("string")}},
    };
    return known;
}

// The file without the elements the loader of this version does not know
// where it reads what they stand in (see knownChildren), each left out with
// a warning. The bytes unchanged where there is none.
QByteArray withoutUnknownElements(const QByteArray &bytes, const QString &source)
{
    const auto &known = knownChildren();
    QByteArray out;
    QXmlStreamReader xml(bytes);
    QXmlStreamWriter writer(&out);
    bool changed = false;
    std::vector<QString> open; // the elements around the reader, outermost first
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.hasError())
            return bytes; // Qt's loader reports it
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            // The loader takes element names in any letter case.
            const auto allowed = open.empty() ? known.end() : known.find(open.back());
            if (allowed != known.end() && !allowed->second.contains(name, Qt::CaseInsensitive)) {
                qCWarning(uiFileLog, "morvane: %s: the element <%s> is left out",
                    qPrintable(source), qPrintable(name));
                xml.skipCurrentElement();
                changed = true;
                continue;
            }
            open.push_back(name.toLower());
        } else if (xml.isEndElement() && !open.empty()) {
            open.pop_back();
        }
        writer.writeCurrentToken(xml);
    }
    return changed ? out : bytes;
}

// The largest image file a form's <pixmap> or <iconset> may name.
constexpr qint64 MaxUiImageBytes = 32 * 1024 * 1024;

// The file with every image path that Qt's loader would open from `base` and
// that is no regular file of a sensible size (a pipe it would wait on
// forever, a device it would read without end) left out, with a warning.
// A form is outside input: it reaches no file but a picture. Qt's resources
// (":/...") and theme icons pass. The bytes unchanged where nothing is left out.
QByteArray withReadableImages(const QByteArray &bytes, const QDir &base, const QString &source)
{
    static const QStringList imageTags = {QStringLiteral("pixmap"), QStringLiteral("iconset"),
        QStringLiteral("normaloff"), QStringLiteral("normalon"), QStringLiteral("disabledoff"),
        QStringLiteral("disabledon"), QStringLiteral("activeoff"), QStringLiteral("activeon"),
        QStringLiteral("selectedoff"), QStringLiteral("selectedon")};
    if (!bytes.contains("<pixmap") && !bytes.contains("<iconset"))
        return bytes;
    QByteArray out;
    QXmlStreamReader xml(bytes);
    QXmlStreamWriter writer(&out);
    bool changed = false;
    QStringList open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.hasError())
            return bytes; // Qt's loader reports it
        if (xml.isStartElement()) {
            open << xml.name().toString();
        } else if (xml.isEndElement()) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace() && !open.isEmpty()
            && imageTags.contains(open.last())) {
            const QString path = xml.text().toString().trimmed();
            const QFileInfo file(base, path);
            if (!file.isFile() || file.size() > MaxUiImageBytes) {
                qCWarning(uiFileLog, "morvane: %s: the image \"%s\" is left out: %s",
                    qPrintable(source), qPrintable(path),
                    file.isFile() ? "it is too large" : "it is no regular file");
                // A resource that is not there: Qt opens no file for it, and
                // the picture or icon state stays empty.
                writer.writeCharacters(QStringLiteral(":/morvane/left-out"));
                changed = true;
                continue;
            }
        }
        writer.writeCurrentToken(xml);
    }
    return changed ? out : bytes;
}

// Whether `className`, or a class it is promoted from, is `base`.
bool isClass(QString className, const QHash<QString, QString> &extends, QLatin1String base)
{
    for (int guard = 0; guard < 64; ++guard) {
        if (className == base)
            return true;
        if (!extends.contains(className))
            return false;
        className = extends.value(className);
    }
    return false;
}

// A style sheet with every url() that is no resource of the application's
// pointed at one that is not there: Qt opens no file for it.
QString styleSheetWithResourcesOnly(const QString &sheet)
{
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*(["']?)([^"')]*)\1\s*\))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype at = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (detail::isApplicationResource(m.captured(2)))
            continue;
        out += QStringView(sheet).mid(at, m.capturedStart() - at);
        out += QLatin1String("url(:/morvane/left-out)");
        at = m.capturedEnd();
    }
    if (at == 0)
        return sheet;
    out += QStringView(sheet).mid(at);
    return out;
}

// The texts of a form that Qt shows as rich text (a label's text, a tip, a
// text edit's HTML or Markdown) and its style sheets, with every image,
// background and style sheet they name left out but the application's own
// resources, and a text browser's source only such a resource (its links to
// local files, which it would read when followed, left out too); each left
// out with a warning. Shown, they would read the file or device they name:
// a pipe blocks the host, /dev/zero fills its memory. The bytes unchanged
// where nothing is left out.
QByteArray withInertRichText(
    const QByteArray &bytes, const QHash<QString, QString> &extends, const QString &source)
{
    // Only such names make Qt read anything (a text browser's "source"
    // property, not a data control's RecordSource).
    const QByteArray lower = bytes.toLower();
    if (!lower.contains("src") && !lower.contains("url") && !lower.contains("href")
        && !lower.contains("background") && !lower.contains("\"source\"")
        && !lower.contains("'source'") && !lower.contains("]("))
        return bytes;
    struct Element
    {
        QString tag;
        QString className; // a widget's
        QString name; // a property's or widget's
        int widget = -1; // the widget's number in the file, for a widget
    };
    // The element the reader starts; `widgets` counts the widgets so far.
    const auto elementAt = [](const QXmlStreamReader &xml, int &widgets) {
        Element e {xml.name().toString(), xml.attributes().value(QLatin1String("class")).toString(),
            xml.attributes().value(QLatin1String("name")).toString()};
        if (e.tag == QLatin1String("widget"))
            e.widget = widgets++;
        return e;
    };
    // The labels the file gives a text format: they show their text so.
    QHash<int, QString> formats;
    {
        QXmlStreamReader xml(bytes);
        std::vector<Element> open;
        int widgets = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                open.push_back(elementAt(xml, widgets));
            } else if (xml.isEndElement() && !open.empty()) {
                open.pop_back();
            } else if (xml.isCharacters() && open.size() >= 3
                && open.back().tag == QLatin1String("enum")
                && open[open.size() - 2].name == QLatin1String("textFormat")
                && open[open.size() - 3].widget >= 0) {
                formats.insert(open[open.size() - 3].widget, xml.text().toString());
            }
        }
    }
    // What Qt makes of a <string> of that property of that element.
    enum class Shown {
        Plain,
        Rich,
        AutoRich,
        Markdown,
        Browser,
        BrowserMarkdown,
        Source,
        StyleSheet
    };
    const auto shownAs = [&](const QString &property, const Element &owner) {
        if (property == QLatin1String("styleSheet"))
            return Shown::StyleSheet;
        if (property == QLatin1String("toolTip") || property == QLatin1String("whatsThis"))
            return Shown::AutoRich;
        if (owner.tag != QLatin1String("widget"))
            return Shown::Plain;
        const bool browser = isClass(owner.className, extends, QLatin1String("QTextBrowser"));
        if (property == QLatin1String("html"))
            return browser ? Shown::Browser : Shown::Rich;
        if (property == QLatin1String("markdown"))
            return browser ? Shown::BrowserMarkdown : Shown::Markdown;
        if (property == QLatin1String("source") && browser)
            return Shown::Source;
        if (property == QLatin1String("text")
            && isClass(owner.className, extends, QLatin1String("QLabel"))) {
            const QString format = formats.value(owner.widget);
            if (format.endsWith(QLatin1String("PlainText")))
                return Shown::Plain;
            if (format.endsWith(QLatin1String("MarkdownText")))
                return Shown::Markdown;
            return format.endsWith(QLatin1String("RichText")) ? Shown::Rich : Shown::AutoRich;
        }
        return Shown::Plain;
    };
    const auto inert = [](Shown shown, const QString &text) {
        switch (shown) {
        case Shown::AutoRich:
            return Qt::mightBeRichText(text) ? detail::htmlWithResourcesOnly(text) : text;
        case Shown::Rich:
            return detail::htmlWithResourcesOnly(text);
        case Shown::Browser:
            return detail::browserHtmlWithResourcesOnly(text);
        case Shown::Markdown:
            return detail::markdownWithResourcesOnly(text);
        case Shown::BrowserMarkdown:
            return detail::markdownWithResourcesOnly(text, true);
        case Shown::Source:
            return text.isEmpty() || detail::isApplicationResource(text) ? text : QString();
        case Shown::StyleSheet:
            return styleSheetWithResourcesOnly(text);
        case Shown::Plain:
            break;
        }
        return text;
    };

    QByteArray out;
    QXmlStreamReader xml(bytes);
    QXmlStreamWriter writer(&out);
    bool changed = false;
    std::vector<Element> open;
    int widgets = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.hasError())
            return bytes; // Qt's loader reports it
        if (xml.isStartElement()) {
            Element e = elementAt(xml, widgets);
            // A property's <string>, or the <string> of its <url>.
            const size_t n = open.size();
            const Element *property = nullptr;
            if (e.tag == QLatin1String("string") && n >= 2) {
                if (open[n - 1].tag == QLatin1String("property"))
                    property = &open[n - 1];
                else if (n >= 3 && open[n - 1].tag == QLatin1String("url")
                    && open[n - 2].tag == QLatin1String("property"))
                    property = &open[n - 2];
            }
            const Shown shown = property ? shownAs(property->name, *(property - 1)) : Shown::Plain;
            if (shown != Shown::Plain) {
                writer.writeCurrentToken(xml);
                const QString text = xml.readElementText();
                if (xml.hasError())
                    return bytes;
                const QString kept = inert(shown, text);
                if (kept != text) {
                    qCWarning(uiFileLog,
                        "morvane: %s: the %s of \"%s\" names an image, a style sheet or a "
                        "page that is no resource of the application's: it is left out",
                        qPrintable(source), qPrintable(property->name),
                        qPrintable((property - 1)->name));
                    changed = true;
                }
                writer.writeCharacters(kept);
                writer.writeEndElement();
                continue;
            }
            open.push_back(std::move(e));
        } else if (xml.isEndElement() && !open.empty()) {
            open.pop_back();
        }
        writer.writeCurrentToken(xml);
    }
    return changed ? out : bytes;
}

} // namespace

QWidget *loadUiForm(QIODevice *device, QWidget *parent, QString *error)
{
    // A device handed over closed is opened here, as Qt's own loader does.
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly)) {
        if (error)
            *error = device->errorString();
        return nullptr;
    }
    const qint64 start = device->pos();
    const QByteArray read = device->readAll();
    if (xmlDepth(read, MaxUiDepth) > MaxUiDepth) {
        if (error)
            *error = QStringLiteral("the form nests its elements deeper than %1 levels")
                         .arg(MaxUiDepth);
        return nullptr;
    }
    auto *file = qobject_cast<QFile *>(device);
    const QString name = file ? file->fileName() : QStringLiteral("form");
    const QByteArray known = withoutUnknownElements(read, name);
    FormLoader loader;
    loader.extends = promotions(known);
    const QByteArray bytes = withInertRichText(
        withReadableImages(EnumeratorNames(name).rewrite(known), loader.workingDirectory(), name),
        loader.extends, name);
    // The loader reads the device itself where it can go back to the start.
    QBuffer buffer;
    QIODevice *source = device;
    if (bytes.constData() != read.constData() || device->isSequential() || !device->seek(start)) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        source = &buffer;
    }
    QWidget *form = loader.load(source, parent);
    if (!form && error)
        *error = loader.errorString();
    return form;
}

QWidget *loadUiForm(const QString &path, QWidget *parent, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return nullptr;
    }
    return loadUiForm(&file, parent, error);
}

} // namespace morvane

#include "formloader.moc"
