#include "qthost/formloader.h"

#include "qthost/datacontrol.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QUiLoader>
#include <QXmlStreamReader>

#include <algorithm>

namespace morvane {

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
    const QByteArray bytes = device->readAll();
    if (xmlDepth(bytes, MaxUiDepth) > MaxUiDepth) {
        if (error)
            *error = QStringLiteral("the form nests its elements deeper than %1 levels")
                         .arg(MaxUiDepth);
        return nullptr;
    }
    // The loader reads the device itself where it can go back to the start.
    QBuffer buffer;
    QIODevice *source = device;
    if (device->isSequential() || !device->seek(start)) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        source = &buffer;
    }
    FormLoader loader;
    loader.extends = promotions(bytes);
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
