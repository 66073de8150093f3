/*
 * Paints a widget, scaled to fit, onto a shared printer, or into a PDF once a file name is set.
 * Name and printer are function statics, so both persist from one print to the next.
 */
#include "qthost/formprinting_p.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace morvane::detail {

namespace {

QString &printOutputFile()
{
    static QString file;
    return file;
}

} // namespace

QPrinter &formPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

void setPrintOutputFile(const QString &pdfFile)
{
    printOutputFile() = pdfFile;
}

Status printForm(QWidget *form)
{
    QPrinter &out = formPrinter();
    if (!printOutputFile().isEmpty()) {
        out.setOutputFormat(QPrinter::PdfFormat);
        out.setOutputFileName(printOutputFile());
    }
    QPainter painter;
    if (!painter.begin(&out))
        return errors::printerError();
    // The form's image, as large as fits the page, keeping its proportions.
    const QRect page = out.pageLayout().paintRectPixels(out.resolution());
    const QSize size = form->size();
    // The smaller ratio keeps both sides on the page: 400 x 300 on 4000 x 6000 gives min(10, 20) =
    // 10. An empty side counts as 1, which avoids dividing by zero.
    const double scale = std::min(double(page.width()) / std::max(size.width(), 1),
        double(page.height()) / std::max(size.height(), 1));
    painter.scale(scale, scale);
    form->render(&painter);
    painter.end();
    return {};
}

} // namespace morvane::detail
