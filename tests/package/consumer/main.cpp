// A host program of its own, built against the installed package and linking
// only Morvane::morvane.
#include <activation/kivrun.h>
#include <qthost/datacontrol.h>
#include <qthost/designerattachment.h>
#include <qthost/formloader.h>
#include <qthost/qthostform.h>
#include <session/designstate.h>
#include <settings/settings.h>

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>

#include <cstdio>

namespace {

int failed(const char *what)
{
    std::printf("failed: %s\n", what);
    return 1;
}

const char *const FormUi = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form1</class>
 <widget class="QWidget" name="Form1">
  <widget class="QLineEdit" name="Text1"/>
  <widget class="DataControl" name="Data1"/>
 </widget>
 <customwidgets>
  <customwidget>
   <class>DataControl</class>
   <extends>QWidget</extends>
   <header>qthost/datacontrol.h</header>
  </customwidget>
 </customwidgets>
</ui>
)";

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    morvane::KivRun kiv;
    kiv.main();
    // A null form is refused before any file is touched.
    if (kiv.KivRead(nullptr, "Orders"))
        return failed("a null form was accepted");

    // The library's .ui loader knows its data control.
    QBuffer ui;
    ui.setData(FormUi);
    QString error;
    QWidget *form = morvane::loadUiForm(&ui, nullptr, &error);
    if (!form)
        return failed(qPrintable(error));
    if (!form->findChild<morvane::DataControl *>(QStringLiteral("Data1")))
        return failed("the data control was not made");

    // One copy of the core: the library's KivRead records the form in the
    // design state this program sees, and reads the settings this program set.
    morvane::settings().gridSize = 4;
    morvane::DesignerAttachment *attached = morvane::attachDesigner(form, QStringLiteral("Form1"));
    if (morvane::designState().targetForm != &morvane::QtHostForm::forWidget(form))
        return failed("the design state is not the library's");
    if (morvane::designState().lastControlIndex != 1)
        return failed("the form's controls were not counted");
    if (!attached || attached->form() != form || !attached->mode().isEmpty())
        return failed("the attachment");
    delete form;
    std::puts("ok");
    return 0;
}
