#include "qthost/labeltext_p.h"

#include <QLabel>
#include <QSet>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <vector>

namespace morvane::detail {

namespace {

constexpr const char *BuiltRich = "_morvane_builtRich";
constexpr const char *BuiltResources = "_morvane_builtResources";

// Parses HTML without loading anything it names (images, style sheets);
// tells which names it was asked for.
class InertDocument : public QTextDocument
{
public:
    QStringList names; // asked for

protected:
    QVariant loadResource(int, const QUrl &name) override
    {
        // An empty name (CSS Qt could not parse) reads nothing.
        if (const QString text = name.toString(); !text.isEmpty())
            names << text;
        return {};
    }
};

// Whether an image or background named so stays; null keeps every one.
using KeepResource = std::function<bool(const QString &)>;

// Keeps the images and background images `keep` takes and drops the others;
// gives the names that were there. Sets `dropped` when anything was dropped.
QSet<QString> filterResources(QTextDocument &doc, const KeepResource &keep, bool *dropped = nullptr)
{
    const auto keeps = [&](const QString &name) { return !keep || keep(name); };
    QSet<QString> found;
    std::vector<std::pair<int, int>> drop; // position, length of images to drop
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (blockFormat.hasProperty(QTextFormat::BackgroundImageUrl)) {
            const QString url = blockFormat.stringProperty(QTextFormat::BackgroundImageUrl);
            found.insert(url);
            if (!keeps(url)) {
                if (dropped)
                    *dropped = true;
                blockFormat.clearProperty(QTextFormat::BackgroundImageUrl);
                QTextCursor(block).setBlockFormat(blockFormat);
            }
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QString name = format.toImageFormat().name();
                found.insert(name);
                if (!keeps(name))
                    drop.emplace_back(fragment.position(), fragment.length());
            }
            if (format.hasProperty(QTextFormat::BackgroundImageUrl)) {
                const QString url = format.stringProperty(QTextFormat::BackgroundImageUrl);
                found.insert(url);
                if (!keeps(url)) {
                    if (dropped)
                        *dropped = true;
                    QTextCharFormat plain = format;
                    plain.clearProperty(QTextFormat::BackgroundImageUrl);
                    QTextCursor cursor(&doc);
                    cursor.setPosition(fragment.position());
                    cursor.setPosition(
                        fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                    cursor.setCharFormat(plain);
                }
            }
        }
    }
    // Frames (tables, the root frame) can carry a background image too.
    std::vector<QTextFrame *> frames {doc.rootFrame()};
    while (!frames.empty()) {
        QTextFrame *frame = frames.back();
        frames.pop_back();
        for (QTextFrame *child : frame->childFrames())
            frames.push_back(child);
        // A table's cells carry theirs in the cell's own format.
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) {
                    QTextTableCell cell = table->cellAt(r, c);
                    QTextCharFormat cellFormat = cell.format();
                    if (!cellFormat.hasProperty(QTextFormat::BackgroundImageUrl))
                        continue;
                    const QString url = cellFormat.stringProperty(QTextFormat::BackgroundImageUrl);
                    found.insert(url);
                    if (!keeps(url)) {
                        if (dropped)
                            *dropped = true;
                        cellFormat.clearProperty(QTextFormat::BackgroundImageUrl);
                        cell.setFormat(cellFormat);
                    }
                }
        }
        QTextFrameFormat format = frame->frameFormat();
        if (format.hasProperty(QTextFormat::BackgroundImageUrl)) {
            const QString url = format.stringProperty(QTextFormat::BackgroundImageUrl);
            found.insert(url);
            if (!keeps(url)) {
                if (dropped)
                    *dropped = true;
                format.clearProperty(QTextFormat::BackgroundImageUrl);
                frame->setFrameFormat(format);
            }
        }
    }
    if (dropped)
        *dropped = !drop.empty();
    for (auto it = drop.rbegin(); it != drop.rend(); ++it) {
        QTextCursor cursor(&doc);
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    return found;
}

// The document's HTML as it stands, without the images `keep` does not take
// or style sheets; nothing is loaded while it is read.
QString inertHtml(const QString &text, const KeepResource &keep)
{
    InertDocument doc;
    doc.setHtml(text);
    bool dropped = false;
    filterResources(doc, keep, &dropped);
    // The text as it stands when it names nothing new (so that it reads back
    // as written); otherwise as the document holds it, without what it named:
    // a style sheet it links is in it already, loaded from nowhere.
    const bool linksSheet = text.contains(QLatin1String("<link"), Qt::CaseInsensitive);
    const bool askedOther = std::any_of(doc.names.cbegin(), doc.names.cend(),
        [&](const QString &name) { return !keep || !keep(name); });
    return dropped || askedOther || linksSheet ? doc.toHtml() : text;
}

// Takes, at the first call, whether `holder` was built with rich text and
// which resources that text showed.
bool noteBuilt(QObject *holder, bool rich, const QString &builtHtml)
{
    if (!holder->property(BuiltRich).isValid()) {
        holder->setProperty(BuiltRich, rich);
        if (rich) {
            InertDocument doc;
            doc.setHtml(builtHtml);
            const QSet<QString> names = filterResources(doc, {});
            holder->setProperty(BuiltResources, QStringList(names.begin(), names.end()));
        }
    }
    return holder->property(BuiltRich).toBool();
}

// Only the resources the holder's text as built showed.
KeepResource builtResources(const QObject *holder)
{
    const QStringList names = holder->property(BuiltResources).toStringList();
    return [shown = QSet<QString>(names.begin(), names.end())](
               const QString &name) { return shown.contains(name); };
}

} // namespace

void setLabelText(QLabel *label, const QString &text)
{
    if (!label->property(BuiltRich).isValid()) {
        const QString built = label->text();
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(built));
        noteBuilt(label, rich, built);
    }
    if (!label->property(BuiltRich).toBool()) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        return;
    }
    label->setTextFormat(Qt::RichText);
    label->setText(inertHtml(text, builtResources(label)));
}

bool builtRich(QTextEdit *edit)
{
    if (edit->property(BuiltRich).isValid())
        return edit->property(BuiltRich).toBool();
    // Rich is a document with more than its plain text: formats, images,
    // tables, lists. The same words as plain text in the same defaults give
    // the same HTML.
    const QTextDocument *doc = edit->document();
    QTextDocument plain;
    plain.setDefaultFont(doc->defaultFont());
    plain.setDefaultStyleSheet(doc->defaultStyleSheet());
    plain.setDocumentMargin(doc->documentMargin());
    plain.setPlainText(doc->toPlainText());
    const QString html = doc->toHtml();
    return noteBuilt(edit, plain.toHtml() != html, html);
}

void setTextEditText(QTextEdit *edit, const QString &text)
{
    if (builtRich(edit))
        edit->setHtml(inertHtml(text, builtResources(edit)));
    else
        edit->setPlainText(text);
}

bool isApplicationResource(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.startsWith(u':')
        || trimmed.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive);
}

QString htmlWithResourcesOnly(const QString &html)
{
    return inertHtml(html, &isApplicationResource);
}

namespace {

// A link a text browser would follow by reading a file: a path, or a file:
// URL; not one within the page, to a resource or to another scheme.
bool linksLocalFile(const QString &href)
{
    if (href.isEmpty() || href.startsWith(u'#') || isApplicationResource(href))
        return false;
    const QString scheme = QUrl(href).scheme();
    return scheme.isEmpty() || scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
}

// Takes the links to local files out of the document; true when there were any.
bool dropLocalLinks(QTextDocument &doc)
{
    bool dropped = false;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || !linksLocalFile(format.anchorHref()))
                continue;
            format.setAnchor(false);
            format.setAnchorHref(QString());
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
            dropped = true;
        }
    return dropped;
}

} // namespace

QString browserHtmlWithResourcesOnly(const QString &html)
{
    const QString kept = htmlWithResourcesOnly(html);
    InertDocument doc;
    doc.setHtml(kept);
    return dropLocalLinks(doc) ? doc.toHtml() : kept;
}

QString markdownWithResourcesOnly(const QString &markdown, bool browser)
{
    InertDocument doc;
    doc.setMarkdown(markdown);
    bool dropped = false;
    filterResources(doc, &isApplicationResource, &dropped);
    const bool askedOther = std::any_of(doc.names.cbegin(), doc.names.cend(),
        [](const QString &name) { return !isApplicationResource(name); });
    const bool linksDropped = browser && dropLocalLinks(doc);
    return dropped || askedOther || linksDropped ? doc.toMarkdown() : markdown;
}

QString plainToolTip(const QString &text)
{
    // A tool tip Qt takes for rich text would load what its tags name.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

} // namespace morvane::detail
