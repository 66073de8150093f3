#include "qthost/formloader.h"

#include "qthost/datacontrol.h"

#include <QFile>
#include <QUiLoader>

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

} // namespace

QWidget *loadUiForm(QIODevice *device, QWidget *parent, QString *error)
{
    FormLoader loader;
    QWidget *form = loader.load(device, parent);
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
