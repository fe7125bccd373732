#pragma once
// The conversation view: read-only rich text of one conversation whose links are
// reported, never followed, and which never loads anything the document names.

#include <QTextBrowser>

class TRichEditURL : public QTextBrowser
{
    Q_OBJECT

public:
    explicit TRichEditURL(QWidget *parent = nullptr);

    // Replaces the content with the document and scrolls to its end, where the
    // newest message is.
    void showDocument(const QString &html);

    // Nothing is fetched: not images, not style sheets, not other documents.
    QVariant loadResource(int type, const QUrl &name) override;

signals:
    // A left click on a link; what to do with the address is the owner's choice.
    void urlClicked(const QUrl &url);
};
