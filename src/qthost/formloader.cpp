#include "qthost/formloader.h"

#include "qthost/datacontrol.h"

#include <QBuffer>
#include <QFile>
#include <QUiLoader>
#include <QXmlStreamReader>

#include <algorithm>

namespace morvane {

namespace {

class FormLoader : public QUiLoader
{
public:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        if (className == QLatin1String("DataControl")
            || className == QLatin1String("morvane::DataControl")) {
            auto *w = new DataControl(parent);
            w->setObjectName(name);
            return w;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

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
