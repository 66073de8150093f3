// A form as the host model sees it. Each of its ideas lives in a file of its
// own (control finding and naming, element cloning, design values, member
// calls, printing, focus order, unloading, placement and settling); the
// members here hand over to them.

#include "qthost/qthostform_p.h"

#include "qthost/builtview_p.h"
#include "qthost/controlfinding_p.h"
#include "qthost/controlplacement_p.h"
#include "qthost/designvalues_p.h"
#include "qthost/dragsupport_p.h"
#include "qthost/elementcloning_p.h"
#include "qthost/formprinting_p.h"
#include "qthost/formsettling_p.h"
#include "qthost/formunload_p.h"
#include "qthost/membercalls_p.h"
#include "qthost/pendingrecords_p.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/tabpages_p.h"

#include <QPrinter>

#include <algorithm>

namespace morvane {

using detail::WidgetKind;

namespace {

class FormHolder : public QObject
{
public:
    FormHolder(QWidget *form)
        : QObject(form)
        , host(std::make_unique<QtHostForm>(form))
    {
        setObjectName(QStringLiteral("qt_morvane_host"));
    }
    std::unique_ptr<QtHostForm> host;
};

} // namespace

// ---- what the form keeps ----------------------------------------------------

QtHostForm::Private::Private(QtHostForm &form, QWidget *widget)
    : form(form)
    , widget(widget)
    , watch(std::make_unique<QObject>())
{
}

QtHostForm::Private::~Private() = default;

void QtHostForm::Private::prune()
{
    if (!someDied)
        return;
    someDied = false;
    const auto dead = [](const auto &c) { return c->object() == nullptr; };
    if (std::any_of(controls.begin(), controls.end(), dead)) {
        controls.erase(std::remove_if(controls.begin(), controls.end(), dead), controls.end());
        focus.chain.clear();
        forgetNames();
    }
}

void QtHostForm::Private::forgetNames()
{
    byName.clear();
    byElement.clear();
    byAnyElement.clear();
    namedControls = 0;
}

// ---- QtHostForm -------------------------------------------------------------

QtHostForm::QtHostForm(QWidget *form)
    : d(std::make_unique<Private>(*this, form))
{
    Q_ASSERT(form);
    d->self = std::make_unique<QtHostControl>(*this, form);
    QtHostControl::Private &self = QtHostControl::Private::of(*d->self);
    self.kind = WidgetKind::Form;
    self.name = formName();
    self.index.reset();
    rescan();
    // Where the layouts place each control before anyone changes the form is
    // what its laid-out controls report until the user moves or sizes them.
    settle();
}

QtHostForm::~QtHostForm() = default;

QtHostForm &QtHostForm::forWidget(QWidget *form)
{
    Q_ASSERT(form);
    for (QObject *child : form->children()) {
        if (auto *holder = dynamic_cast<FormHolder *>(child))
            return *holder->host;
    }
    return *(new FormHolder(form))->host;
}

QWidget *QtHostForm::widget() const
{
    return d->widget.data();
}

void QtHostForm::rescan()
{
    detail::rescan(*d);
    if (d->pending)
        d->pending->applyFound(false);
}

QtHostControl *QtHostForm::find(std::string_view name, std::optional<int> index)
{
    return detail::findControl(*d, name, index);
}

QtHostControl *QtHostForm::controlOf(const QWidget *w)
{
    return detail::controlOfWidget(*d, w);
}

int QtHostForm::controlCount() const
{
    d->prune();
    return int(d->controls.size());
}

Result<HostControl *> QtHostForm::controlAt(int i)
{
    d->prune();
    if (i < 0 || i >= int(d->controls.size()))
        return errors::outOfRange();
    return static_cast<HostControl *>(d->controls[size_t(i)].get());
}

std::string QtHostForm::formName() const
{
    QWidget *form = d->widget.data();
    if (!form)
        return {};
    if (!form->objectName().isEmpty())
        return form->objectName().toStdString();
    return classStem(form).toStdString();
}

Result<PropertyValue> QtHostForm::getProperty(std::string_view name) const
{
    return d->self->getProperty(name);
}

Status QtHostForm::setProperty(std::string_view name, const PropertyValue &value)
{
    return d->self->setProperty(name, value);
}

Status QtHostForm::loadElement(std::string_view arrayName, int n)
{
    return detail::loadElement(*d, arrayName, n);
}

Status QtHostForm::unloadElement(std::string_view arrayName, int n)
{
    return detail::unloadElement(*d, arrayName, n);
}

bool QtHostForm::buildsStandardElement(std::string_view arrayName) const
{
    return detail::buildsStandardElement(arrayName);
}

Result<int> QtHostForm::elementCount(std::string_view arrayName) const
{
    const int count = detail::countElements(*d, arrayName);
    if (count == 0)
        return errors::notAnArray();
    return count;
}

Status QtHostForm::showMarkedPage(HostControl &tabs, const PropertyValue &page)
{
    return detail::checkMarkedPage(tabs, page);
}

Result<PropertyValue> QtHostForm::callMember(std::span<const MemberCall> chain)
{
    return detail::callMember(*d, chain);
}

Status QtHostForm::showForm()
{
    QWidget *form = d->widget.data();
    if (!form)
        return errors::noObject();
    form->show();
    form->raise();
    form->activateWindow();
    return {};
}

Status QtHostForm::unloadForm()
{
    return detail::unloadForm(*d);
}

Status QtHostForm::printForm()
{
    if (!d->widget)
        return errors::noObject();
    return detail::printForm(d->widget);
}

void QtHostForm::keepAsBuilt()
{
    detail::keepFormAsBuilt(*d);
}

namespace {

// A view of the form, made on first use and told of its controls as they are.
HostForm &viewOf(
    QtHostForm &form, std::unique_ptr<detail::FormView> &view, detail::FormReading reading)
{
    form.keepAsBuilt();
    if (!view)
        view = std::make_unique<detail::FormView>(form, reading);
    view->refresh();
    return *view;
}

} // namespace

HostForm &QtHostForm::asDesigned()
{
    return viewOf(*this, d->designed, detail::FormReading::Designed);
}

HostForm &QtHostForm::asBuilt()
{
    return viewOf(*this, d->built, detail::FormReading::Built);
}

QPrinter &QtHostForm::printer()
{
    return detail::formPrinter();
}

void QtHostForm::setPrintOutputFile(const QString &pdfFile)
{
    detail::setPrintOutputFile(pdfFile);
}

void QtHostForm::registerWidgetClass(const QByteArray &className, WidgetFactory factory)
{
    detail::registerWidgetClass(className, std::move(factory));
}

QWidget *QtHostForm::droppedWidget(const QMimeData *mime) const
{
    return detail::droppedWidget(*d, mime);
}

QPoint QtHostForm::droppedHotSpot(const QMimeData *mime)
{
    return detail::droppedHotSpot(mime);
}

void QtHostForm::setDragRunner(DragRunner runner)
{
    detail::setDragRunner(std::move(runner));
}

Status QtHostForm::dropIntoSlot(QWidget *control, QPoint point)
{
    return detail::dropIntoSlot(*d, control, point);
}

Status QtHostForm::stepIntoSlot(QWidget *control, Qt::ArrowType direction)
{
    return detail::stepIntoSlot(*d, control, direction);
}

void QtHostForm::beginApply()
{
    d->applying = true;
    d->tabIndexFromFile = false;
}

Status QtHostForm::finishApply()
{
    const std::vector<HostError> refused = detail::finishApply(*d);
    if (refused.empty())
        return {};
    return refused.front();
}

std::vector<HostError> QtHostForm::finishApplyEach()
{
    return detail::finishApply(*d);
}

void QtHostForm::keepPendingRecord(std::string_view name, std::string_view record)
{
    if (!d->pending)
        d->pending = std::make_unique<detail::PendingRecords>(*this);
    d->pending->keep(name, record);
}

std::string QtHostForm::pendingRecords() const
{
    return d->pending ? d->pending->text() : std::string();
}

void QtHostForm::beginSaveDump()
{
    d->geometryAsSet = true;
}

void QtHostForm::finishSaveDump()
{
    d->geometryAsSet = false;
}

void QtHostForm::settle()
{
    detail::settle(*d);
}

int QtHostForm::tabIndexOf(QWidget *w)
{
    if (w->focusPolicy() == Qt::NoFocus)
        return -1;
    d->prune();
    return d->focus.indexOf(d->widget, d->controls, w);
}

Status QtHostForm::setTabIndex(QWidget *w, int index)
{
    if (index < 0)
        return errors::invalidValue();
    const int current = tabIndexOf(w);
    // One control's place in the chain moves others: the whole order is
    // the library's from now on. Noted as asked, also when a file's order
    // is set at its end.
    if (current != index)
        d->focusOrderChanged = true;
    if (d->applying) {
        // Whether w takes the focus is known at the file's end: its TabStop
        // line comes after this one. A place the control has already (a line
        // equal to its defaults) gives no order: the Tab order still follows
        // the file's moves.
        if (current != index)
            d->tabIndexFromFile = true;
        d->tabIndexes.emplace_back(w, index);
        return {};
    }
    if (current < 0)
        return errors::noSuchProperty();
    if (current == index)
        return {};
    return d->focus.move(d->widget, w, current, index);
}

} // namespace morvane
